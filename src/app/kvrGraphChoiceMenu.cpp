#include "app/kvrGraphChoiceMenu.h"

#include <wx/menu.h>

#include "panel/kvrsgpLoopColumnText.h"
#include "series/kvrsgpLoopColumns.h"
#include "ui/kvrLanguage.h"
#include "ui/kvrTexts.h"

namespace {

int FirstId(int graph) {
    return graph == 0 ? ID_MENU_UPPER_COLUMN : ID_MENU_LOWER_COLUMN;
}

}  // namespace

void kvrAppendGraphChoiceMenus(wxMenu& view) {
    for (int graph : {0, 1}) {
        auto* sub = new wxMenu;
        for (int c = 0; c < LOOP_COLUMN_COUNT; ++c)
            sub->AppendRadioItem(FirstId(graph) + c, kvrsgpLoopColumnKey(c));
        view.AppendSubMenu(sub, graph == 0 ? "Upper graph" : "Lower graph")
            ->SetId(graph == 0 ? ID_MENU_UPPER_GRAPH : ID_MENU_LOWER_GRAPH);
    }
    kvrCheckGraphChoice(view, LOOP_OFFSET, LOOP_FREQUENCY);
}

void kvrLabelGraphChoiceMenus(wxMenu& view) {
    for (int graph : {0, 1}) {
        wxMenuItem* item = view.FindItem(graph == 0 ? ID_MENU_UPPER_GRAPH : ID_MENU_LOWER_GRAPH);
        if (!item) continue;
        item->SetItemLabel(
            BilingualString(graph == 0 ? kvrTexts::MenuUpperGraph : kvrTexts::MenuLowerGraph));
        for (int c = 0; c < LOOP_COLUMN_COUNT; ++c)
            view.SetLabel(FirstId(graph) + c, kvrsgpLoopColumnLabel(c));
    }
}

void kvrCheckGraphChoice(wxMenu& view, int upper, int lower) {
    if (view.FindItem(ID_MENU_UPPER_COLUMN + upper)) view.Check(ID_MENU_UPPER_COLUMN + upper, true);
    if (view.FindItem(ID_MENU_LOWER_COLUMN + lower)) view.Check(ID_MENU_LOWER_COLUMN + lower, true);
}

bool kvrGraphChoiceOfId(int id, int& graph, int& column) {
    for (int g : {0, 1}) {
        if (id >= FirstId(g) && id < FirstId(g) + LOOP_COLUMN_COUNT) {
            graph = g;
            column = id - FirstId(g);
            return true;
        }
    }
    return false;
}
