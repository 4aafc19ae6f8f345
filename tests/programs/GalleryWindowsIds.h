// Ids of the window-layer gallery dialog.
#pragma once

#define IDD_GALLERY_CONTROLS 200
#define IDC_G_GROUP 201
#define IDC_G_PORT_LABEL 202
#define IDC_G_PORT 203
#define IDC_G_TIME_LABEL 204
#define IDC_G_TIME 205
#define IDC_G_SPIN 206
#define IDC_G_DTR 207
#define IDC_G_RTS 208
#define IDC_G_STATIC 209
#define IDC_G_NAME 210
#define IDC_G_TREE 211
#define IDC_G_HELP 212
