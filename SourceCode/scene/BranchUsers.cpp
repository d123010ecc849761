// BranchUsers.cpp - the registrations of Brancher objects as users of their branches.
#include "scene/BranchUsers.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "scene/Objects.h"

namespace
{
// Both directions of the pairs, so an object's destruction finds its own in constant time. Scenes
// are built on one thread at a time, but the loading worker and the UI thread both destroy
// objects, so the tables are guarded.
std::mutex g_mutex;
std::unordered_map<vn_Object*, std::vector<vn_Object*>> g_branchesOf;       // holder -> branches
std::unordered_map<vn_Object*, std::unordered_set<vn_Object*>> g_holdersOf; // branch -> holders
} // namespace

void qk_RegisterBranchUser(vn_Object* branch, vn_Object* holder)
{
    if (!branch || !holder || branch == holder) return;
    const std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_holdersOf[branch].insert(holder).second) return;
    g_branchesOf[holder].push_back(branch);
    branch->users.push_back(holder);
}

void qk_ForgetBranchUses(vn_Object* object)
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    if (auto as = g_branchesOf.find(object); as != g_branchesOf.end())
    {
        for (vn_Object* branch : as->second)
        {
            branch->RemoveUser(object);
            auto holders = g_holdersOf.find(branch);
            if (holders == g_holdersOf.end()) continue;
            holders->second.erase(object);
            if (holders->second.empty()) g_holdersOf.erase(holders);
        }
        g_branchesOf.erase(as);
    }
    if (auto as = g_holdersOf.find(object); as != g_holdersOf.end())
    {
        // The branch's own users list goes with it; its holders only forget the pair.
        for (vn_Object* holder : as->second)
        {
            auto branches = g_branchesOf.find(holder);
            if (branches == g_branchesOf.end()) continue;
            std::vector<vn_Object*>& list = branches->second;
            list.erase(std::remove(list.begin(), list.end(), object), list.end());
            if (list.empty()) g_branchesOf.erase(branches);
        }
        g_holdersOf.erase(as);
    }
}
