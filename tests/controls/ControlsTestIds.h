// Resource ids of the control tests' bitmaps.
#pragma once

#define IDB_TEST_LOGO32 7101
#define IDB_TEST_LOGO8 7102
#define IDB_TEST_BIG32 7103
