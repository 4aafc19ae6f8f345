// Resource ids of the bound controls' gallery.
#pragma once

#define IDB_GALLERY_LOGO 7201
