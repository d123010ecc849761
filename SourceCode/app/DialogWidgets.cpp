// DialogWidgets.cpp - the views' shared pieces over the UI port.
#include "app/DialogWidgets.h"

#include <algorithm>
#include <vector>

#include "app/DisplayDlgs.h"
#include "ui/Ui.h"

// Adapts the dialog models and label texts to the UI port: a choice box's entries are copied into
// plain strings for each draw, and an empty list is drawn disabled.
bool qk_ChoiceCombo(int id, const vn_ListChoice& choice, int* index, float width)
{
    std::vector<std::string> items;
    items.reserve(choice.entries.size());
    for (const vn_ListChoice::Entry& e : choice.entries)
        items.push_back(e.text);
    return pl_ui::Combo(id, "", items, index, choice.enabled && !items.empty(), width);
}

std::string qk_DialogLabel(const char* text)
{
    std::string out;
    for (const char* p = text ? text : ""; *p; ++p)
    {
        if (*p == '&' && p[1] != '&') continue;
        // The first "&" of a pair is stepped over and the second kept, so "A&&B" gives "A&B".
        if (*p == '&') ++p;
        out += *p;
    }
    return out;
}

float qk_DialogLeft(float width)
{
    return std::max(0.0f, (pl_ui::DisplayWidth() - width) * 0.5f);
}

float qk_DialogTop(float height)
{
    return std::max(0.0f, (pl_ui::DisplayHeight() - height) * 0.5f);
}
