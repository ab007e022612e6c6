/*
 * Builds and keeps up the View menu's two radio submenus, one per graph. Each item's id is the
 * graph's first id plus a column index. Which kind's columns the submenus hold is read back from
 * the upper submenu's item count, so a change of kind rebuilds both and relabels them.
 * kvrGraphChoiceOfId turns a clicked id back into a graph and a column.
 */
#include "app/kvrGraphChoiceMenu.h"

#include <wx/menu.h>

#include "panel/kvrsgpLoopColumnText.h"
#include "series/kvrsgpLoopColumns.h"
#include "ui/kvrLanguage.h"
#include "ui/kvrTexts.h"

namespace {

// kvrGraphChoiceOfId maps ids back using this same room per graph.
static_assert(CHRONY_COLUMN_COUNT <= kvrGRAPH_CHOICE_ROOM &&
                  LOOP_COLUMN_COUNT <= kvrGRAPH_CHOICE_ROOM,
              "every column needs an id of its own");

int FirstId(int graph) {
    return graph == 0 ? ID_MENU_UPPER_COLUMN : ID_MENU_LOWER_COLUMN;
}

wxMenu* SubMenu(wxMenu& view, int graph) {
    wxMenuItem* item = view.FindItem(graph == 0 ? ID_MENU_UPPER_GRAPH : ID_MENU_LOWER_GRAPH);
    return item ? item->GetSubMenu() : nullptr;
}

// The kind the items are of: the tracking log's has more of them.
bool ShowsChrony(wxMenu& view) {
    // An empty or missing submenu counts as loopstats; the test relies on the two kinds having
    // different column counts.
    wxMenu* sub = SubMenu(view, 0);
    return sub && sub->GetMenuItemCount() == static_cast<size_t>(CHRONY_COLUMN_COUNT);
}

}  // namespace

void kvrAppendGraphChoiceMenus(wxMenu& view) {
    for (int graph : {0, 1}) {
        auto* sub = new wxMenu;
        for (int c = 0; c < LOOP_COLUMN_COUNT; ++c)
            sub->AppendRadioItem(FirstId(graph) + c, kvrsgpLoopColumnKey(c));
        // Items begin with column keys and the submenus with fixed English titles;
        // kvrLabelGraphChoiceMenus replaces them when called.
        view.AppendSubMenu(sub, graph == 0 ? "Upper graph" : "Lower graph")
            ->SetId(graph == 0 ? ID_MENU_UPPER_GRAPH : ID_MENU_LOWER_GRAPH);
    }
    kvrCheckGraphChoice(view, LOOP_OFFSET, LOOP_FREQUENCY);
}

void kvrSetGraphChoiceKind(wxMenu& view, bool chrony) {
    // Nothing is rebuilt when the kind already matches, so the current checks survive.
    if (ShowsChrony(view) == chrony) return;
    for (int graph : {0, 1}) {
        wxMenu* sub = SubMenu(view, graph);
        if (!sub) continue;
        while (sub->GetMenuItemCount() > 0) sub->Destroy(sub->FindItemByPosition(0));
        for (int c = 0; c < kvrsgpColumnCount(chrony); ++c)
            sub->AppendRadioItem(FirstId(graph) + c, kvrsgpColumnKey(chrony, c));
    }
    // Relabelled at once, because the new items carry only column keys.
    kvrLabelGraphChoiceMenus(view);
}

void kvrLabelGraphChoiceMenus(wxMenu& view) {
    const bool chrony = ShowsChrony(view);
    for (int graph : {0, 1}) {
        wxMenuItem* item = view.FindItem(graph == 0 ? ID_MENU_UPPER_GRAPH : ID_MENU_LOWER_GRAPH);
        if (!item) continue;
        item->SetItemLabel(
            BilingualString(graph == 0 ? kvrTexts::MenuUpperGraph : kvrTexts::MenuLowerGraph));
        for (int c = 0; c < kvrsgpColumnCount(chrony); ++c)
            view.SetLabel(FirstId(graph) + c, kvrsgpColumnLabel(chrony, c));
    }
}

void kvrCheckGraphChoice(wxMenu& view, int upper, int lower) {
    // Checking a radio item clears the rest of its group; an id with no item is skipped.
    if (view.FindItem(ID_MENU_UPPER_COLUMN + upper)) view.Check(ID_MENU_UPPER_COLUMN + upper, true);
    if (view.FindItem(ID_MENU_LOWER_COLUMN + lower)) view.Check(ID_MENU_LOWER_COLUMN + lower, true);
}

bool kvrGraphChoiceOfId(int id, int& graph, int& column) {
    for (int g : {0, 1}) {
        // Example: FirstId(1) + 3 gives graph 1, column 3. An id outside both ranges returns false
        // and leaves graph and column as they were.
        if (id >= FirstId(g) && id < FirstId(g) + kvrGRAPH_CHOICE_ROOM) {
            graph = g;
            column = id - FirstId(g);
            return true;
        }
    }
    return false;
}
