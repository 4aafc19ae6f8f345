// The theme's colour table and its derived colours.
#include "controls/theme/ThemeColorTable.h"

#include <windows.h>

#include <cstring>

#include "text/HslColors.h"

namespace {

// Written once more, by ComputeDerivedColors, before anyone reads it.
ThemeColorEntry g_table[kThemeColorRows + 1] = {
    {"background", {0x302D2D, 0xFFFFFF, 0, 0}},
    {"text", {0xFFFFFF, 0x000000, 0, 0}},
    {"frame", {0x202020, 0x707070, 0, 0}},
    {"lightframe", {0x464242, 0xE0E0E0, 0, 0}},
    {"ctrlframe", {0x686868, 0xABABAB, 0, 0}},
    {"highlight", {0xCC7A00, 0x9A572B, 0, 0}},
    {"highlighttext", {0xFFFFFF, 0xFFFFFF, 0, 0}},
    {"drophighlight", {0xCC7A00, 0x9A572B, 0, 0}},
    {"drophighlighttext", {0xFFFFFF, 0xFFFFFF, 0, 0}},
    {"titlebar", {0x302D2D, 0xFFFFFF, 0, 0}},
    {"titletext", {0xFFFFFF, 0x606060, 0, 0}},
    {"minmaxclose", {static_cast<int32_t>(0xE0E0E0E0), static_cast<int32_t>(0xE0101010), 0, 0}},
    {"downminmax", {0xD07801, 0x9A572B, 0, 0}},
    {"downclose", {0x2311E8, 0x2311E8, 0, 0}},
    {"hoverminmaxclose", {0x505050, 0x505050, 0, 0}},
    {"log_bg", {0x333333, 0xFFFFFF, 0, 0}},
    {"log_bg_sel", {0 /* derived */, 0 /* derived */, 0, 0}},
    {"log_text", {0xE0E0E0, 0x000000, 0, 0}},
    {"log_links", {0xFFB060, 0xCC6600, 0, 0}},
    {"log_info", {0x80C080, 0x008000, 0, 0}},
    {"log_error", {0x6060FF, 0x0000C0, 0, 0}},
    {"tab", {0x3C3838, 0xF0F0F0, 0, 0}},
    {"tabhi", {0x4A4545, 0xFFFFFF, 0, 0}},
    {"tabhihi", {0x5A5454, 0xFFFFFF, 0, 0}},
    {"tablow", {0x262424, 0xD8D8D8, 0, 0}},
    {"tabtext", {0xC8C8C8, 0x404040, 0, 0}},
    {"tabtext_sel", {0xFFFFFF, 0x000000, 0, 0}},
    {"tab_filechanged", {0x40A0FF, 0x0060D0, 0, 0}},
    {"tab_readonly", {0x8080FF, 0x0000B0, 0, 0}},
    {"statusbar", {0x252222, 0xF0F0F0, 0, 0}},
    {"statusbartext", {0xE0E0E0, 0x000000, 0, 0}},
    {"config-header", {0xD07801, 0xD07801, 0, 0}},
    {"config-header-text", {0xFFFFFF, 0xFFFFFF, 0, 0}},
    {"list_txt", {0xE0E0E0, 0x000000, 0, 0}},
    {"list_txt_sel", {0xFFFFFF, 0xFFFFFF, 0, 0}},
    {"list_bg", {0x333333, 0xFFFFFF, 0, 0}},
    {"list_bg_sel", {0xCC7A00, 0x9A572B, 0, 0}},
    {"list_bg_sel_nofocus", {0 /* derived */, 0 /* derived */, 0, 0}},
    {"list_txt_group", {0xFFB060, 0x993300, 0, 0}},
    {"list_hdr", {0x3B3B3B, 0 /* derived */, 0, 0}},
    {"list_hdr_text", {0xE0E0E0, 0x000000, 0, 0}},
    {"list_hdr_down", {0x555555, 0 /* derived */, 0, 0}},
    {"list_hdr_sep", {0x555555, 0xC8C8C8, 0, 0}},
    {"list_mch_recv_b", {0x5A7159, 0x5A7159, 0, 0}},
    {"list_mch_recv_f", {0 /* derived */, 0 /* derived */, 0, 0}},
    {"list_mch_send_b", {0xD07801, 0xD07801, 0, 0}},
    {"list_mch_send_f", {0 /* derived */, 0 /* derived */, 0, 0}},
    {"list_mch_err_b", {0x0700BF, 0x0700BF, 0, 0}},
    {"list_mch_err_f", {0 /* derived */, 0 /* derived */, 0, 0}},
    {"send_progress_bg", {0xFF00FF, 0xFF00FF, 0, 0}},
    {"debug_log_timestamp", {0x909090, 0x808080, 0, 0}},
    {"term_color_0", {0x808080, 0x000000, 0, 0}},
    {"term_color_1", {0x5050FF, 0x0000CD, 0, 0}},
    {"term_color_2", {0x50FF50, 0x00A000, 0, 0}},
    {"term_color_3", {0x50FFFF, 0x00A0A0, 0, 0}},
    {"term_color_4", {0xFF8050, 0xEE0000, 0, 0}},
    {"term_color_5", {0xFF50FF, 0xCD00CD, 0, 0}},
    {"term_color_6", {0xFFFF50, 0xA0A000, 0, 0}},
    {"term_color_7", {0xFFFFFF, 0x606060, 0, 0}},
    {"debug_color_0", {0xE0E0E0, 0x000000, 0, 0}},
    {"debug_color_1", {0x6060FF, 0x0000C0, 0, 0}},
    {"debug_color_2", {0x60E060, 0x008000, 0, 0}},
    {"debug_color_3", {0xFF9060, 0xC00000, 0, 0}},
    {"debug_color_4", {0x60E0E0, 0x008080, 0, 0}},
    {"debug_color_5", {0xE060E0, 0x800080, 0, 0}},
    {"debug_color_6", {0xE0E060, 0x808000, 0, 0}},
    {"debug_color_7", {0x60A0FF, 0x0050C0, 0, 0}},
    {"debug_color_8", {0xA0A0A0, 0x606060, 0, 0}},
    {"debug_color_9", {0xFFB0B0, 0x903030, 0, 0}},
    {"debug_color_10", {0xB0FFB0, 0x309030, 0, 0}},
    {"debug_color_11", {0xB0B0FF, 0x303090, 0, 0}},
    {"led_green_on", {0x00E000, 0x00C000, 0, 0}},
    {"led_green_off", {0x004000, 0x305030, 0, 0}},
    {"led_red_on", {0x0000FF, 0x0000E0, 0, 0}},
    {"led_red_off", {0x000050, 0x303060, 0, 0}},
    {"led_yellow_on", {0x00E0FF, 0x00C8FF, 0, 0}},
    {"led_yellow_off", {0 /* derived */, 0 /* derived */, 0, 0}},
    {"led_text_on", {0x000000, 0x000000, 0, 0}},
    {"led_text_off", {0x909090, 0x606060, 0, 0}},
    {"nc_assist_hdr", {0xD07801, 0x9A572B, 0, 0}},
    {"nc_assist_desc", {0xC0C0C0, 0x404040, 0, 0}},
    {"edit_linenumber", {0x909090, 0x808080, 0, 0}},
    {"edit_linenumber_bg", {0x2A2727, 0xF0F0F0, 0, 0}},
    {"edit_bookmark", {0xCC7A00, 0xFF9933, 0, 0}},
    {"edit_bookmark_text", {0xFFFFFF, 0xFFFFFF, 0, 0}},
    {"edit_text", {0xE0E0E0, 0x000000, 0, 0}},
    {"edit_background", {0x1E1E1E, 0xFFFFFF, 0, 0}},
    {"edit_block", {0x5A3A1A, 0xF5D6B8, 0, 0}},
    {"edit_comment", {0x6A9955, 0x008000, 0, 0}},
    {"edit_text_in_block", {0xFFFFFF, 0x000000, 0, 0}},
    {"edit_modal0", {0xB0B0FF, 0x0000C0, 0, 0}},
    {"edit_modal1", {0x80E080, 0x008000, 0, 0}},
    {"edit_modal2", {0xFFB080, 0xC05000, 0, 0}},
    {"edit_modal3", {0x80FFFF, 0x008080, 0, 0}},
    {"edit_highlight", {0x784F26, 0xFFD6AD, 0, 0}},
    {"edit_filecomp_back", {0x402A2A, 0xFFE8E8, 0, 0}},
    {"edit_fc_diff_text", {0xFFFFFF, 0x000000, 0, 0}},
    {"edit_fc_diff", {0x3030A0, 0xC0C0FF, 0, 0}},
    {"edit_fc_diff_wave", {0x4040FF, 0x0000FF, 0, 0}},
    {"edit_bg_import", {0x303A30, 0xE8FFE8, 0, 0}},
    {"edit_syntax_err_text", {0xFFFFFF, 0xFFFFFF, 0, 0}},
    {"edit_syntax_err", {0x2020C0, 0x3030E0, 0, 0}},
    {"edit_param_suggest", {0x909090, 0x909090, 0, 0}},
    {"edit_invalid_param", {0x6060FF, 0x0000FF, 0, 0}},
    {"edit_sync_no_lines", {0x404040, 0xE0E0E0, 0, 0}},
    {"edit_sync_marker", {0xCC7A00, 0x9A572B, 0, 0}},
    {"edit_sync_error", {0x4040E0, 0x0000E0, 0, 0}},
    {"mdi_background", {0x252222, 0xABABAB, 0, 0}},
    {"gm_axis_red", {0x4040FF, 0x0000FF, 0, 0}},
    {"gm_axis_green", {0x40FF40, 0x00A000, 0, 0}},
    {"gm_axis_blue", {0xFF8040, 0xFF0000, 0, 0}},
    {"gm_text", {0xE0E0E0, 0x000000, 0, 0}},
    {"gm_stripes", {0x3A3636, 0xF4F4F4, 0, 0}},
    {"gm_background", {0x302D2D, 0xFFFFFF, 0, 0}},
    {"gm_plain", {0x027D7D7D, 0xE1E1E1, 0, 0}},
    {"sim_slidertick", {0xA0A0A0, 0x606060, 0, 0}},
    {"mazak_background", {0x1E1E1E, 0xFFFFFF, 0, 0}},
    {"mazak_blockcolor", {0x505050, 0xD0D0D0, 0, 0}},
    {"mazak_diffmark", {0x4040FF, 0x0000FF, 0, 0}},
    {"mazak_blockmarkcolor", {0xCC7A00, 0x9A572B, 0, 0}},
    {"quarnelimportsearch", {0x0050C8, 0 /* derived */, 0, 0}},
    {"toolpath rapid", {static_cast<int32_t>(0xC000F0F0), static_cast<int32_t>(0xC000F0F0), 0, 0}},
    {"toolpath linear move", {static_cast<int32_t>(0xFF00C000), static_cast<int32_t>(0xFF00A000), 0, 0}},
    {"toolpath circular move", {static_cast<int32_t>(0xFFC0C000), static_cast<int32_t>(0xFFA0A000), 0, 0}},
    {"toolpath helix move", {static_cast<int32_t>(0xFFC000C0), static_cast<int32_t>(0xFFA000A0), 0, 0}},
    {"toolpath rapid fast", {static_cast<int32_t>(0xC000F0F0), static_cast<int32_t>(0xC000F0F0), 0, 0}},
    {"toolpath linear move fast", {static_cast<int32_t>(0xFF00C000), static_cast<int32_t>(0xFF00A000), 0, 0}},
    {"toolpath circular move fast", {static_cast<int32_t>(0xFFC0C000), static_cast<int32_t>(0xFFA0A000), 0, 0}},
    {"highlighted toolpath entity", {static_cast<int32_t>(0xFF00FFFF), static_cast<int32_t>(0xFF0080FF), 0, 0}},
    {"bounding box frame", {static_cast<int32_t>(0xFF808080), static_cast<int32_t>(0xFF606060), 0, 0}},
    {"tool flute", {static_cast<int32_t>(0xFF40A0E0), static_cast<int32_t>(0xFF2080C0), 0, 0}},
    {"tool shoulder", {static_cast<int32_t>(0xFF6080A0), static_cast<int32_t>(0xFF406080), 0, 0}},
    {"tool shaft", {static_cast<int32_t>(0xFFA0A0A0), static_cast<int32_t>(0xFF808080), 0, 0}},
    {"tool holder", {static_cast<int32_t>(0xFF707070), static_cast<int32_t>(0xFF505050), 0, 0}},
    {"solid verification stock", {static_cast<int32_t>(0xFFB0B0B0), static_cast<int32_t>(0xFFA0A0A0), 0, 0}},
    {"solid verification rapid collision", {static_cast<int32_t>(0xFF0000FF), static_cast<int32_t>(0xFF0000FF), 0, 0}},
    {"solid verification shoulder collision", {static_cast<int32_t>(0xFF0080FF), static_cast<int32_t>(0xFF0080FF), 0, 0}},
    {"solid verification shaft collision", {static_cast<int32_t>(0xFF00C0FF), static_cast<int32_t>(0xFF00C0FF), 0, 0}},
    {"solid verification holder collision", {static_cast<int32_t>(0xFFFF00FF), static_cast<int32_t>(0xFFFF00FF), 0, 0}},
    {"solid verification geometry", {static_cast<int32_t>(0xFF00C000), static_cast<int32_t>(0xFF00A000), 0, 0}},
    {"main background", {static_cast<int32_t>(0xFF302D2D), static_cast<int32_t>(0xFFFFFFFF), 0, 0}},
    {"main background pattern", {static_cast<int32_t>(0xFF3A3636), static_cast<int32_t>(0xFFF0F0F0), 0, 0}},
    {"background upper left", {static_cast<int32_t>(0xFF403C3C), static_cast<int32_t>(0xFFFFFFFF), 0, 0}},
    {"background upper left fast", {static_cast<int32_t>(0xFF403C3C), static_cast<int32_t>(0xFFFFFFFF), 0, 0}},
    {"background lower left", {static_cast<int32_t>(0xFF201E1E), static_cast<int32_t>(0xFFD8D8D8), 0, 0}},
    {"background lower right", {static_cast<int32_t>(0xFF201E1E), static_cast<int32_t>(0xFFD8D8D8), 0, 0}},
    {"background upper right", {static_cast<int32_t>(0xFF403C3C), static_cast<int32_t>(0xFFFFFFFF), 0, 0}},
    {"toolpath cutting", {static_cast<int32_t>(0xFF00C000), static_cast<int32_t>(0xFF00A000), 0, 0}},
    {"toolpath lead in and out", {static_cast<int32_t>(0xFFC08000), static_cast<int32_t>(0xFFA06000), 0, 0}},
    {"toolpath entry", {static_cast<int32_t>(0xFF00FFC0), static_cast<int32_t>(0xFF00C090), 0, 0}},
    {"toolpath exit", {static_cast<int32_t>(0xFF00C0FF), static_cast<int32_t>(0xFF0090C0), 0, 0}},
    {"toolpath tool change", {static_cast<int32_t>(0xFFFF00FF), static_cast<int32_t>(0xFFC000C0), 0, 0}},
    {"toolpath dwell", {static_cast<int32_t>(0xFF0080FF), static_cast<int32_t>(0xFF0060C0), 0, 0}},
    {"toolpath tool direction", {static_cast<int32_t>(0xFFFFFF00), static_cast<int32_t>(0xFFC0C000), 0, 0}},
    {"toolpath end point", {static_cast<int32_t>(0xFFFFFFFF), static_cast<int32_t>(0xFF000000), 0, 0}},
    {"coordinate system axis", {static_cast<int32_t>(0xFFC0C0C0), static_cast<int32_t>(0xFF404040), 0, 0}},
    {"coordinate system x-axis", {static_cast<int32_t>(0xFF0000B0), static_cast<int32_t>(0xFF0000B0), 0, 0}},
    {"coordinate system y-axis", {static_cast<int32_t>(0xFF00B000), static_cast<int32_t>(0xFF00B000), 0, 0}},
    {"coordinate system z-axis", {static_cast<int32_t>(0xFFB00000), static_cast<int32_t>(0xFFB00000), 0, 0}},
    {"center system", {static_cast<int32_t>(0xFF00FFFF), static_cast<int32_t>(0xFF0080C0), 0, 0}},
    {"origin", {static_cast<int32_t>(0xFFFFFFFF), static_cast<int32_t>(0xFF000000), 0, 0}},
    {"normal body", {static_cast<int32_t>(0xFF808080), static_cast<int32_t>(0xFF606060), 0, 0}},
    {"normal tip", {static_cast<int32_t>(0xFF00FFFF), static_cast<int32_t>(0xFF00A0FF), 0, 0}},
    {"geometry polygon point", {static_cast<int32_t>(0xFF00FFFF), static_cast<int32_t>(0xFF0080FF), 0, 0}},
    {"geometry polygon line", {static_cast<int32_t>(0xFFFFC000), static_cast<int32_t>(0xFFC08000), 0, 0}},
    {"highlighted facet", {static_cast<int32_t>(0xFF00FFFF), static_cast<int32_t>(0xFF00C0FF), 0, 0}},
    {"highlighted facet boundary", {static_cast<int32_t>(0xFF0080FF), static_cast<int32_t>(0xFF0060C0), 0, 0}},
    {"edited facet", {static_cast<int32_t>(0xFFFF80FF), static_cast<int32_t>(0xFFC040C0), 0, 0}},
    {"edited facet boundary", {static_cast<int32_t>(0xFFFF00FF), static_cast<int32_t>(0xFFA000A0), 0, 0}},
    {"highlighted toolpath entity linear", {static_cast<int32_t>(0xFF00FFFF), static_cast<int32_t>(0xFF0080FF), 0, 0}},
    {"highlighted toolpath entity circular", {static_cast<int32_t>(0xFF40FFFF), static_cast<int32_t>(0xFF2080FF), 0, 0}},
    {"highlighted toolpath entity helical", {static_cast<int32_t>(0xFF80FFFF), static_cast<int32_t>(0xFF40A0FF), 0, 0}},
    {"current tool position", {static_cast<int32_t>(0xFF0000FF), static_cast<int32_t>(0xFF0000FF), 0, 0}},
    {"current tool direction", {static_cast<int32_t>(0xFF00FFFF), static_cast<int32_t>(0xFF0080FF), 0, 0}},
    {"tool direction toward eye", {static_cast<int32_t>(0xFF00FF00), static_cast<int32_t>(0xFF00A000), 0, 0}},
    {"tool direction away from eye", {static_cast<int32_t>(0xFF0000FF), static_cast<int32_t>(0xFF0000C0), 0, 0}},
    {"accept cancel edge", {static_cast<int32_t>(0xFF808080), static_cast<int32_t>(0xFF606060), 0, 0}},
    {"accept cancel background", {static_cast<int32_t>(0xC0302D2D), static_cast<int32_t>(0xC0F0F0F0), 0, 0}},
    {"highlighted accept cancel background", {static_cast<int32_t>(0xC0504848), static_cast<int32_t>(0xC0FFFFFF), 0, 0}},
    {"zoom window", {0x3F007F7F, 0x3F007F7F, 0, 0}},
    {"zoom window boundary", {static_cast<int32_t>(0xFF00FFFF), static_cast<int32_t>(0xFF00A0A0), 0, 0}},
    {"selection window", {0x3F7F7F00, 0x3F7F7F00, 0, 0}},
    {"selection window boundary", {static_cast<int32_t>(0xFFFFFF00), static_cast<int32_t>(0xFFA0A000), 0, 0}},
    {"selected object", {static_cast<int32_t>(0xFF00FFFF), static_cast<int32_t>(0xFF0080FF), 0, 0}},
    {"snap point", {static_cast<int32_t>(0xFF00FF00), static_cast<int32_t>(0xFF00C000), 0, 0}},
    {"toolpath direction", {static_cast<int32_t>(0xFFFFFFFF), static_cast<int32_t>(0xFF000000), 0, 0}},
    {"toolpath direction toward eye", {static_cast<int32_t>(0xFF00FF00), static_cast<int32_t>(0xFF00A000), 0, 0}},
    {"toolpath direction away from eye", {static_cast<int32_t>(0xFF0000FF), static_cast<int32_t>(0xFF0000C0), 0, 0}},
    {"measurement arrow", {static_cast<int32_t>(0xFF00FFFF), static_cast<int32_t>(0xFF0000FF), 0, 0}},
    {"bounding box side", {0x20808080, 0x20808080, 0, 0}},
    {"bounding box upper left front corner", {static_cast<int32_t>(0xFF00FFFF), static_cast<int32_t>(0xFF0080FF), 0, 0}},
    {"clipping plane", {0x40C08000, 0x40C08000, 0, 0}},
    {"clipping plane intersection", {static_cast<int32_t>(0xFFFFC000), static_cast<int32_t>(0xFFC08000), 0, 0}},
    {"tool wireframe", {static_cast<int32_t>(0xFFC0C0C0), static_cast<int32_t>(0xFF404040), 0, 0}},
    {"tool outline", {static_cast<int32_t>(0xFFFFFFFF), static_cast<int32_t>(0xFF000000), 0, 0}},
    {"tool highlight section", {static_cast<int32_t>(0xFF00FFFF), static_cast<int32_t>(0xFF0080FF), 0, 0}},
    {"solid verification stock edge", {static_cast<int32_t>(0xFF606060), static_cast<int32_t>(0xFF404040), 0, 0}},
    {"solid verification lead collision", {static_cast<int32_t>(0xFF0040FF), static_cast<int32_t>(0xFF0040FF), 0, 0}},
    {"collision color fast", {static_cast<int32_t>(0xFF0000FF), static_cast<int32_t>(0xFF0000FF), 0, 0}},
    {"selection color fast", {static_cast<int32_t>(0xFF00FFFF), static_cast<int32_t>(0xFF0080FF), 0, 0}},
    {"point fast", {static_cast<int32_t>(0xFFFFFFFF), static_cast<int32_t>(0xFF000000), 0, 0}},
    {"selected point fast", {static_cast<int32_t>(0xFF00FFFF), static_cast<int32_t>(0xFF0080FF), 0, 0}},
    {"bounding box fast", {static_cast<int32_t>(0xFF808080), static_cast<int32_t>(0xFF606060), 0, 0}},
    {"tool vector fast", {static_cast<int32_t>(0xFFFFFF00), static_cast<int32_t>(0xFFC0C000), 0, 0}},
    {"stock compare good fast", {static_cast<int32_t>(0xFF00C000), static_cast<int32_t>(0xFF00C000), 0, 0}},
    {"stock compare min fast", {static_cast<int32_t>(0xFFFF0000), static_cast<int32_t>(0xFFFF0000), 0, 0}},
    {"stock compare max fast", {static_cast<int32_t>(0xFF0000FF), static_cast<int32_t>(0xFF0000FF), 0, 0}},
    {"vorpane background", {static_cast<int32_t>(0xFF323232), static_cast<int32_t>(0xFFE04040), 0, 0}},
    {"vorpane gridColor", {static_cast<int32_t>(0xFF404040), static_cast<int32_t>(0xFFE06060), 0, 0}},
    {"vorpane subGridColor", {static_cast<int32_t>(0xFF383838), static_cast<int32_t>(0xFFE05050), 0, 0}},
    {"vorpane axisColor", {static_cast<int32_t>(0xFFA0A0A0), static_cast<int32_t>(0xFFFFFFFF), 0, 0}},
    {"vorpane drawingColor", {static_cast<int32_t>(0xFFFFFFFF), static_cast<int32_t>(0xFFFFFFFF), 0, 0}},
    {"vorpane selectedElementColor", {static_cast<int32_t>(0xFF00FFFF), static_cast<int32_t>(0xFF00FFFF), 0, 0}},
    {"vorpane selectableElementColor", {static_cast<int32_t>(0xFF00C0FF), static_cast<int32_t>(0xFF00C0FF), 0, 0}},
    {"vorpane cncSelectableElementColor", {static_cast<int32_t>(0xFF00FF80), static_cast<int32_t>(0xFF00FF80), 0, 0}},
    {"vorpane cncContourColor", {static_cast<int32_t>(0xFF00FF00), static_cast<int32_t>(0xFF00FF00), 0, 0}},
    {"vorpane elementHitColor", {static_cast<int32_t>(0xFF0000FF), static_cast<int32_t>(0xFF0000FF), 0, 0}},
    {"vorpane stockColor", {static_cast<int32_t>(0xFF808080), static_cast<int32_t>(0xFFC0C0C0), 0, 0}},
    {"vorpane ncMoveFeed", {static_cast<int32_t>(0xFF00C000), static_cast<int32_t>(0xFF00FF00), 0, 0}},
    {"vorpane ncMoveRapid", {static_cast<int32_t>(0xFF00F0F0), static_cast<int32_t>(0xFF00F0F0), 0, 0}},
    {"vorpane ncMoveCompensation", {static_cast<int32_t>(0xFFFF8000), static_cast<int32_t>(0xFFFF8000), 0, 0}},
    {"", {0, 0, 0, 0}},
};

// Overwrites both colour columns of the row called name, found by walking g_table from its start.
// It goes straight to g_table and not through GetThemeColorTable, because it runs while that
// function's static is still being initialised, and entering the function again at that point
// would be undefined behaviour. A name that matches no row changes nothing and reports nothing. A
// row renamed in the table must therefore be renamed in ComputeDerivedColors too, or it keeps its
// initial values; for "log_bg_sel" those are 0 in both columns.
void SetDerived(const char* name, COLORREF dark, COLORREF light) {
    // The row with the empty name ends the walk, so it has to stay last: a row placed after it
    // would be out of reach here and in GetThemeDefaultColor. The end is tested before the names
    // are compared, so an empty name matches nothing and the end row cannot be overwritten.
    for (ThemeColorEntry* row = g_table; row->name[0] != '\0'; ++row) {
        // The comparison is exact, case included, whereas GetThemeDefaultColor ignores case. For
        // "log_bg_sel" the walk passes 16 rows, the last of them "log_bg", which is just the
        // beginning of the wanted name and so no match, and stops at the 17th.
        if (strcmp(row->name, name) != 0) continue;
        // COLORREF is unsigned and the table's values are signed, hence the casts; the bits stay
        // the same. Both columns are replaced together, so a caller that derives just one of them
        // has to pass the other one's fixed value again. Elements 2 and 3 are left as they were
        // initialised.
        row->colour[0] = static_cast<int32_t>(dark);
        row->colour[1] = static_cast<int32_t>(light);
        // The names in the table are unique, so the first match is also the last and the remaining
        // rows need no look.
        return;
    }
}

// Fills in the nine rows that hold a derived colour, with one SetDerived call for each. It runs
// before GetThemeColorTable hands out its first pointer, so readers need no lock. The source
// colours stand here as literals and are not read from the table: after a change to the
// "list_mch_send_b" row, "list_mch_send_f" stays as it is until the literal here is changed as
// well. The calls may stand in any order, since none of them reads what another one wrote.
void ComputeDerivedColors() {
    // GetSysColor returns a plain COLORREF value, so there is nothing to release. The two system
    // colours go into light columns only, those of "log_bg_sel", "list_hdr" and "list_hdr_down".
    // The dark columns come from constants alone and do not depend on the colours set in Windows.
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    // Read once and used for two rows, so "list_hdr" and "list_hdr_down" start from the same face
    // colour even if the system colours change while this function runs.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // The dark shade starts from 0x333333, which is also the dark "log_bg". The light shade starts
    // from the system's highlight colour and not from the table's own "highlight" row, whose light
    // value is the fixed 0x9A572B, so the two can differ in hue. The columns also use different
    // adjustments, 20 and -20 against 70 and -57, and have to be tuned separately.
    SetDerived("log_bg_sel", AdjustColorHsl(0x333333, 20, -20), AdjustColorHsl(highlight, 70, -57));
    // The two columns start from different kinds of row: the dark shade from 0x333333, the dark
    // "list_bg", and the light shade from 0x9A572B, the light "list_bg_sel". A new colour for
    // either of those rows has to be entered here too if this row is to follow it.
    SetDerived("list_bg_sel_nofocus", AdjustColorHsl(0x333333, 30, -30), AdjustColorHsl(0x9A572B, 30, -20));
    // Only the light column is derived. The dark 0x3B3B3B repeats the value in the table's
    // initialiser because SetDerived writes both columns; a change made in the initialiser alone
    // would be overwritten here. Both adjustments are 0 for this row, while "list_hdr_down"
    // applies 30 and -20 to the same face colour.
    SetDerived("list_hdr", 0x3B3B3B, AdjustColorHsl(face, 0, 0));
    // The dark 0x555555 is again the initialiser's value passed through, and it equals the dark
    // "list_hdr_sep". The light column has to differ from that of "list_hdr", which starts from
    // the same colour, so it is the adjustment alone that sets the two apart.
    SetDerived("list_hdr_down", 0x555555, AdjustColorHsl(face, 30, -20));
    // The "list_mch_recv_b" row has 0x5A7159 in both columns, so one shade is computed and stored
    // for dark and light alike. As a COLORREF the value reads blue 90, green 113, red 89, a
    // greyish green. If that row ever gets two different colours, two shades are needed here.
    const COLORREF received = AdjustColorHsl(0x5A7159, 20, -20);
    SetDerived("list_mch_recv_f", received, received);
    // The source is the value that "list_mch_send_b" has in both columns. A COLORREF keeps blue in
    // the third byte and red in the lowest, so 0xD07801 is blue 208, green 120, red 1: a strong
    // blue, and not the orange it would be if read as red, green, blue.
    const COLORREF sent = AdjustColorHsl(0xD07801, 20, -20);
    SetDerived("list_mch_send_f", sent, sent);
    // The source is the value of "list_mch_err_b" in both columns, red 191, green 0, blue 7. The
    // adjustment, 50 and -35, is larger than the 20 and -20 used for the received and sent rows,
    // so this line cannot simply share their numbers.
    const COLORREF failed = AdjustColorHsl(0x0700BF, 50, -35);
    SetDerived("list_mch_err_f", failed, failed);
    // This source colour, red 229, green 187, blue 68, is not in the table: "led_yellow_on" holds
    // 0x00E0FF and 0x00C8FF, and changing those has no effect here. The signs are also the other
    // way round from the other adjusted shades, the first number negative and the second positive.
    // The result serves both columns.
    const COLORREF yellowOff = AdjustColorHsl(0x44BBE5, -30, 20);
    SetDerived("led_yellow_off", yellowOff, yellowOff);
    // Here the light column is derived from the row's own dark colour, red 200, green 80, blue 0.
    // The value therefore stands twice in this call and once in the table's initialiser, and the
    // three have to be changed together to keep the columns related.
    SetDerived("quarnelimportsearch", 0x0050C8, AdjustColorHsl(0x0050C8, 30, -20));
}

}  // namespace

// Returns the same pointer on each call. It points into static storage, so the caller must not
// free it, and it stays valid as long as this module is loaded. The const matters, because all
// readers share these rows without a lock. Code that needs the derived colours has to come through
// here: read directly before the first call, g_table would still give 0 for "log_bg_sel".
const ThemeColorEntry* GetThemeColorTable() {
    // The first caller runs the initialiser, and C++ makes other threads that arrive meanwhile
    // wait until it has finished, so nobody gets a half-filled table. The comma expression lets a
    // function that returns void initialise a bool: it runs first, then true becomes the value.
    // Later calls find the static set and skip the work.
    static const bool derived = (ComputeDerivedColors(), true);
    (void)derived;
    return g_table;
}

// Searches the rows in order and picks the column. For "Frame" the third row matches, giving
// 0x202020 with dark set and 0x707070 without. A result of 0 does not prove that the key is
// missing, since the light "text" is 0 as well. A negative result is an ordinary colour whose top
// bit is set: the dark "minmaxclose", 0xE0E0E0E0, comes back as -522133280.
int32_t GetThemeDefaultColor(const char* key, bool dark) {
    // _stricmp does not accept a null pointer; the C runtime treats it as an invalid parameter and
    // by default ends the process. The test also comes before the table is fetched, so a null key
    // never starts the derivation.
    if (key == nullptr) return 0;
    // Starting from GetThemeColorTable and not from g_table means that a lookup made as the very
    // first call still sees the derived colours; otherwise "led_yellow_off" would give 0. Whole
    // names are compared, so "tab" does not stop at "tabhi", and "toolpath rapid" stays apart from
    // "toolpath rapid fast".
    for (const ThemeColorEntry* row = GetThemeColorTable(); row->name[0] != '\0'; ++row)
        if (_stricmp(row->name, key) == 0) return row->colour[dark ? 0 : 1];
    // An empty key ends here too, because the walk stops at the end row without comparing its
    // name.
    return 0;
}
