// Resource ids of the window-layer tests' templates.
#pragma once

#define IDD_TEST_MODAL 100
#define IDD_TEST_PAGE 101
#define IDC_TEST_EDIT 1001
#define IDC_TEST_FRAME 1003
#define IDC_PAGE_FIRST 1101
#define IDC_PAGE_SECOND 1102
