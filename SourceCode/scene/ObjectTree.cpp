// ObjectTree.cpp - children, template (source) children, users, generated children.
//
// Ownership: a holder owns the children at its ordinary positions; the template positions of its
// kind refer to objects owned elsewhere. Insertions refuse the holder itself, its ancestors and
// (outside file reading) its own subtree, so the tree never loops through owned positions.
#include <algorithm>

#include "foundation/Utility.h"
#include "scene/KindTable.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"

namespace
{
// Deeper than any tree a scene builds; walks that follow template positions (which may point
// anywhere) stop here instead of recursing without end.
constexpr int kMaxTreeDepth = 256;

bool InSubtreeBelow(const vn_Object* holder, const vn_Object* target, int depth)
{
    if (depth > kMaxTreeDepth) return false;
    for (size_t i = 0; i < holder->children.size(); ++i)
    {
        const vn_Object* child = holder->children[i];
        if (!child || holder->IsTemplateChild(int(i))) continue;
        if (child == target || InSubtreeBelow(child, target, depth + 1)) return true;
    }
    return false;
}

// Takes child out of the list that owns it (its parent's ordinary positions, or the scene's
// top level) before it is given a new owner.
void DetachFromOwner(vn_Object* child, vn_Object* newHolder)
{
    if (vn_Object* old = child->parent; old && old != newHolder)
    {
        for (size_t i = 0; i < old->children.size(); ++i)
            if (old->children[i] == child && !old->IsTemplateChild(int(i)))
            {
                old->children.erase(old->children.begin() + long(i));
                break;
            }
        old->FreeChildCentres();
        child->parent = nullptr;
    }
    else if (!child->parent && child->scene)
    {
        child->scene->TakeFromTopLevel(child);
    }
}

void SetGroupTimeHeldAt(vn_Object* object, bool held, int depth)
{
    if (depth > kMaxTreeDepth) return;
    object->groupTimeHeld = held;
    for (vn_Object* child : object->children)
        if (child) SetGroupTimeHeldAt(child, held, depth + 1);
}

bool RebuildBonesAt(vn_Object* object, int depth)
{
    if (depth > kMaxTreeDepth) return true;
    for (vn_Object* child : object->children)
        if (child) RebuildBonesAt(child, depth + 1);
    if (object->kind == VN_OBJ_BONE) object->RebuildGeometry();
    return true;
}
} // namespace

bool vn_Object::IsTemplateChild(int position) const
{
    switch (kind)
    {
    case VN_OBJ_REFERENCE:
    case VN_OBJ_PARTICLE_SYSTEM:
    case VN_OBJ_PLANE_PARTICLES:
    case VN_OBJ_FLOCK:
    case VN_OBJ_PROJECTILE: return position < 1;
    case VN_OBJ_LOFT:
    case VN_OBJ_PATH:
    case VN_OBJ_RANDOM_PLACEMENT: return position < 2;
    default: return false;
    }
}

vn_Object* vn_Object::GetChild(int position) const
{
    if (position < 0 || size_t(position) >= children.size()) return nullptr;
    return children[size_t(position)];
}

vn_Object* vn_Object::GetTopParent()
{
    vn_Object* top = this;
    for (int depth = 0; top->parent && depth < kMaxTreeDepth * 16; ++depth)
        top = top->parent;
    return top;
}

bool vn_Object::IsSelfOrAncestor(const vn_Object* target) const
{
    int depth = 0;
    for (const vn_Object* o = this; o && depth < kMaxTreeDepth * 16; o = o->parent, ++depth)
        if (o == target) return true;
    return false;
}

bool vn_Object::IsInSubtree(const vn_Object* target, const std::vector<vn_Object*>* list,
                            bool skipTemplates) const
{
    if (!target || (scene && scene->reading)) return false;
    const std::vector<vn_Object*>& entries = list ? *list : children;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const vn_Object* entry = entries[i];
        if (!entry || (skipTemplates && IsTemplateChild(int(i)))) continue;
        if (entry == target || InSubtreeBelow(entry, target, 1)) return true;
    }
    return false;
}

vn_Object* vn_Object::FindSharedDescendant(vn_Object* other, const std::vector<vn_Object*>* list)
{
    if (!other || (scene && scene->reading)) return nullptr;
    const std::vector<vn_Object*>& entries = list ? *list : children;
    for (vn_Object* child : entries)
    {
        if (!child || child->kind == VN_OBJ_REFERENCE) continue;
        if (other->IsInSubtree(this, nullptr, true)) return this;
        if (vn_Object* found = child->FindSharedDescendant(other, nullptr)) return found;
    }
    return nullptr;
}

bool vn_Object::AddChild(vn_Object* child, bool setParent, bool checkDuplicate, bool registerUser,
                         int position)
{
    if (checkDuplicate && child)
    {
        // The holder, its ancestors and (outside reading) its own subtree would make a loop.
        if (IsSelfOrAncestor(child)) return false;
        if (!(scene && scene->reading) && IsInSubtree(child, nullptr, true)) return false;
    }
    if (scene && !scene->building)
    {
        scene->InvalidateObjectLists();
        scene->ResetNameIndex();
    }
    FreeChildCentres();
    if (setParent && child)
    {
        // An owned object that lives elsewhere moves here rather than getting two owners.
        DetachFromOwner(child, this);
        child->parent = this;
    }
    if (position == 0)
        children.insert(children.begin(), child);
    else if (position > 0 && size_t(position) < children.size())
        children.insert(children.begin() + position, child);
    else
        children.push_back(child);
    if ((scene && scene->reading) || !registerUser || !child) return true;
    if (parent && qk_KindHas(parent->kind, VN_KT_REFERENCE_HOLDER)) return true;
    // The shape and path sources of a Loft, Path or Random Placement are its template children too:
    // the holder joins their users lists so that a source destroyed first empties the position.
    const int at = position >= 0 && size_t(position) < children.size() ? position : int(children.size()) - 1;
    if (qk_KindRegistersAsUser(kind) || IsTemplateChild(at)) child->users.push_back(this);
    return true;
}

bool vn_Object::SetChild(int position, vn_Object* object, bool setParent, bool registerUser,
                         vn_Object** replaced)
{
    if (replaced) *replaced = nullptr;
    if (position < 0) return false;
    if (object)
    {
        if (IsSelfOrAncestor(object)) return false;
        if (!(scene && scene->reading) && IsInSubtree(object, nullptr, true)) return false;
    }
    if (scene && !scene->building && !scene->resolving)
    {
        scene->ResetNameIndex();
        scene->InvalidateObjectLists();
    }
    FreeChildCentres();
    if (size_t(position) < children.size())
    {
        vn_Object* previous = children[size_t(position)];
        if (registerUser && object && IsTemplateChild(position))
        {
            bool generatedCopy = qk_KindRegistersAsUser(kind) && parent &&
                                 (qk_KindHas(parent->kind, VN_KT_REFERENCE_HOLDER) ||
                                  qk_KindHas(parent->kind, VN_KT_PLACEMENT));
            if (!generatedCopy)
            {
                if (previous && !(scene && scene->resolving))
                {
                    auto entry = std::find(previous->users.begin(), previous->users.end(), this);
                    if (entry != previous->users.end()) previous->users.erase(entry);
                }
                object->users.push_back(this);
            }
        }
        if (setParent && object)
        {
            DetachFromOwner(object, this);
            object->parent = this;
        }
        // Detaching may have shortened the list when object was one of our own children.
        if (size_t(position) >= children.size()) children.resize(size_t(position) + 1, nullptr);
        previous = children[size_t(position)];
        children[size_t(position)] = object;
        // An owned child that is replaced is handed back or destroyed, never lost.
        if (previous && previous != object && !IsTemplateChild(position) &&
            std::find(children.begin(), children.end(), previous) == children.end())
        {
            if (previous->parent == this) previous->parent = nullptr;
            if (replaced)
                *replaced = previous;
            else
                delete previous;
        }
        return true;
    }
    while (children.size() < size_t(position))
        AddChild(nullptr, false, false, false, -1);
    return AddChild(object, setParent, setParent, registerUser, -1);
}

void vn_Object::RemoveUser(const vn_Object* user)
{
    users.erase(std::remove(users.begin(), users.end(), user), users.end());
}

void vn_Object::UnregisterReference()
{
    if (kind != VN_OBJ_REFERENCE) return;
    if (vn_Object* source = GetChild(0)) source->RemoveUser(this);
}

void vn_Object::UnregisterFromSources()
{
    for (vn_Object* child : children)
        if (child) child->RemoveUser(this);
}

bool vn_Object::HasGeometry() const
{
    if (HasStore()) return true;
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i] && !IsTemplateChild(int(i)) && children[i]->HasGeometry()) return true;
    return false;
}

namespace
{
enum class Fate
{
    kKeep,
    kDetach, // leaves the list, survives (shared, or the caller keeps it)
    kDestroy,
};

// Takes the children the rule picks out of the holder's list (positions close up), then destroys
// those it marks for destruction.
template <typename Rule> void DropChildren(vn_Object* holder, const Rule& rule)
{
    holder->FreeChildCentres();
    if (holder->children.empty()) return;
    if (holder->scene)
    {
        holder->scene->ResetNameIndex();
        holder->scene->InvalidateObjectLists();
    }
    std::vector<vn_Object*> kept;
    std::vector<vn_Object*> dropped;
    for (size_t i = 0; i < holder->children.size(); ++i)
    {
        vn_Object* child = holder->children[i];
        Fate fate = rule(int(i), child);
        if (fate == Fate::kKeep)
        {
            kept.push_back(child);
            continue;
        }
        if (!child) continue;
        child->RemoveUser(holder);
        // A shared template child is never destroyed through its holder.
        bool shared = holder->IsTemplateChild(int(i)) && child->parent != holder;
        if (fate == Fate::kDestroy && !shared)
            dropped.push_back(child);
        else if (child->parent == holder)
            child->parent = nullptr;
    }
    holder->children.swap(kept);
    for (vn_Object* child : dropped)
    {
        child->UnregisterReference();
        delete child;
    }
}
} // namespace

bool vn_Object::RemoveChildrenAfter(int position, bool keepUserAdded, bool destroy)
{
    DropChildren(this,
                 [=](int i, vn_Object* child)
                 {
                     if (i <= position || (keepUserAdded && !(child && (child->flags & VN_OF_GENERATED))))
                         return Fate::kKeep;
                     return destroy ? Fate::kDestroy : Fate::kDetach;
                 });
    return true;
}

bool vn_Object::DropGeneratedReferences(int position)
{
    DropChildren(this,
                 [=, this](int i, vn_Object* child)
                 {
                     bool drop = child && i >= std::max(position, 0) && child->kind == VN_OBJ_REFERENCE &&
                                 !IsTemplateChild(i);
                     return drop ? Fate::kDestroy : Fate::kKeep;
                 });
    return true;
}

bool vn_Object::RegenerateBranchChildren()
{
    if (!scene) return false;
    if (scene->branchNesting > 100) return false;
    CSceneMgr::NestingScope nesting(scene, scene->branchNesting);
    for (std::unique_ptr<vn_Alteration>& alteration : alterations)
    {
        if (alteration->kind != VN_ALT_BRANCHER) continue;
        alteration->params.m_Cursor = 0;
        vn_Param* branch = alteration->params.GetItem(2);
        const char* branchName = branch && branch->text ? branch->text : "";
        vn_Object* source = *branchName ? scene->FindObjectByName(branchName) : nullptr;
        if (!source || source == this) return false;
        if (!scene->reading)
        {
            for (vn_Object* child : source->children)
            {
                if (!child || child->kind == VN_OBJ_REFERENCE) continue;
                if (IsInSubtree(source, nullptr, true)) return false;
                if (child->FindSharedDescendant(this, nullptr)) return false;
            }
        }
        if (!source->RegenerateBranchChildren()) return false;
        // The source keeps this object among its users (scene/BranchUsers.h): its next Brancher
        // run grows from it again.
    }
    flags &= ~uint32_t(VN_OF_BRANCHES_PENDING);
    RemoveChildrenAfter(-1, true, true);
    return true;
}

bool vn_Object::RebuildTree()
{
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i] && !IsTemplateChild(int(i))) children[i]->RebuildTree();
    RebuildGeometry();
    return true;
}

bool vn_Object::RebuildBones()
{
    return RebuildBonesAt(this, 0);
}

void vn_Object::SetGroupTimeHeld(bool held)
{
    SetGroupTimeHeldAt(this, held, 0);
}

void vn_Object::FreeChildCentres()
{
    childCentres.reset();
}

bool vn_Object::RebuildGeometry(int view, bool flag, float scale)
{
    vn_SceneGenerators& generators = qk_SceneGenerators();
    if (generators.GeneratesGeometry()) return generators.RebuildGeometry(this, view, flag, scale);
    // No generators yet: the rebuild's own bookkeeping, then the bounds.
    if (!(flags & VN_OF_GENERATED))
    {
        ReleaseLightMap();
        if (skin) skin->ReleaseResources();
        skin.reset();
        collisionSizes.reset();
        flags &= ~kRebuildClearedFlags;
        if (kind != VN_OBJ_GROUP && (flags & VN_OF_TANGENT_FRAME))
        {
            flags &= ~uint32_t(VN_OF_TANGENT_FRAME);
            allocatedFvf = 0;
        }
    }
    rebuilding = 1;
    geometryValid = 0;
    zBias = 0;
    flags &= ~uint32_t(VN_OF_REBUILD_REQUEST);
    if (!(scene && scene->skipBoundsUpdate)) ComputeBounds(true);
    rebuilding = 0;
    return true;
}
