// The View menu's "Upper graph" / "Lower graph" submenus: one radio item per
// column of the kind the loopstats page shows (loopstats, or chrony's
// tracking log) for each graph.
#pragma once

class wxMenu;

// Menu ids: the upper graph's items from ID_MENU_UPPER_COLUMN on, the lower
// graph's from ID_MENU_LOWER_COLUMN on, one per column id of the kind
// (kvrsgpLoopColumnId or kvrsgpChronyColumnId).
constexpr int ID_MENU_UPPER_GRAPH = 10050;
constexpr int ID_MENU_LOWER_GRAPH = 10051;
constexpr int ID_MENU_UPPER_COLUMN = 10052;
constexpr int ID_MENU_LOWER_COLUMN = 10060;
// Room for this many columns a graph.
constexpr int kvrGRAPH_CHOICE_ROOM = ID_MENU_LOWER_COLUMN - ID_MENU_UPPER_COLUMN;

// Appends both submenus to `view` with the loopstats columns (labels set by
// kvrLabelGraphChoiceMenus).
void kvrAppendGraphChoiceMenus(wxMenu& view);
// The submenus' items become those of the kind (`chrony`: the tracking
// log's), labelled in the current language, when they are not already.
void kvrSetGraphChoiceKind(wxMenu& view, bool chrony);
// Labels in the current language.
void kvrLabelGraphChoiceMenus(wxMenu& view);
// Checks the items of the columns shown.
void kvrCheckGraphChoice(wxMenu& view, int upper, int lower);
// The graph (0, 1) and column of a menu id, false for other ids.
bool kvrGraphChoiceOfId(int id, int& graph, int& column);
