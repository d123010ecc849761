// SceneMgr.cpp - the scene manager as a container: objects, name index, deletion, materials,
// shape links, resets and teardown.
#include "scene/SceneMgr.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <ctime>

#include "foundation/AppContext.h"
#include "foundation/DeviceChoices.h"
#include "foundation/Projection.h"
#include "foundation/Utility.h"
#include "foundation/Workers.h"
#include "images/ImageMgr.h"
#include "scene/KindRegistry.h"
#include "scene/KindTable.h"
#include "scene/LoadRequest.h"
#include "scene/ObjectEvents.h"
#include "scene/PhysicsWorld.h"
#include "scene/ScenePhysics.h"
#include "scene/SceneSeams.h"
#include "scene/TextBlit.h"
#include "win32/Names.h"

namespace
{
// A name as the index keys it: folded to small letters unless names compare byte for byte.
void AppendKey(std::vector<char>& out, const char* name, bool exact)
{
    for (const char* p = name; *p; ++p)
        out.push_back(exact ? *p : char(pl_FoldCase(static_cast<unsigned char>(*p))));
    // The terminator goes in with the text, so nameKeys holds whole C strings back to back and an
    // entry needs only the offset of its first byte.
    out.push_back('\0');
}

// A key's first eight bytes as a big-endian number, zero past its end: prefixes order as the
// keys' starts do under strcmp.
uint64_t KeyPrefix(const char* key)
{
    // Bytes are taken as unsigned because strcmp compares them that way; signed characters above
    // 127 would sort before plain letters.
    uint64_t prefix = 0;
    int i = 0;
    for (; i < 8 && key[i]; ++i)
        prefix = (prefix << 8) | static_cast<unsigned char>(key[i]);
    // Shorter keys are shifted up until their first byte is the highest: "ab" gives 0x6162 after
    // the loop and 0x6162000000000000 after a shift of 48 bits. A key of eight or more bytes
    // shifts by zero. Keys are expected to hold at least one character, which IndexesName sees to
    // by leaving unnamed objects out.
    return prefix << (8 * (8 - i));
}

// strcmp's order of two keys, from their prefixes where those differ.
int CompareKeys(uint64_t prefixA, const char* a, uint64_t prefixB, const char* b)
{
    // Most comparisons can end here on two integers, without reading the key text.
    if (prefixA != prefixB) return prefixA < prefixB ? -1 : 1;
    // Equal prefixes with a zero last byte mean both keys ended inside them.
    if ((prefixA & 0xFF) == 0) return 0;
    // A non-zero last byte means both keys have at least eight characters, so skipping eight stays
    // inside them. "material01" and "material02" share the prefix "material" and are settled by
    // "01" against "02".
    return std::strcmp(a + 8, b + 8);
}

// Whether the key is the name as the index keys it.
bool KeyMatches(const char* key, const char* name, bool exact)
{
    for (;; ++key, ++name)
    {
        // Only the name is folded, since the key was folded when it was stored. Both must end
        // together: with "door" as the key, "Door" matches unless exact is set, while "Doors" and
        // "Doo" fail at the first place where one has a letter and the other its end.
        const char c = exact ? *name : char(pl_FoldCase(static_cast<unsigned char>(*name)));
        if (*key != c) return false;
        if (!c) return true;
    }
}

// Objects the index holds: named and not made by a generator (nor, in the walk, what they hold).
bool IndexesName(const vn_Object* object)
{
    return !object->name.empty() && !(object->flags & VN_OF_GENERATED);
}

// Byte-for-byte comparing applies only while the player's scene has a load under way that asks for
// it; at other times case is ignored. The answer can therefore change between two lookups, which
// is why the index remembers the mode it was built with.
bool ExactCaseNames()
{
    CSceneMgr* app = qk_ScenePlayer().Scene();
    const vn_LoadRequest* load = app ? app->LoadUnderWay() : nullptr;
    return load && load->exactNames;
}

// Visits parents before their children. The template test needs a parent, so entries of the list
// first passed in are visited even with skipTemplates set. The object is used again after the
// visit to reach its children, so a visit must not destroy it; code that deletes collects the
// objects first or has the deletions queued.
template <typename F>
void ForEachObject(std::vector<vn_Object*>& list, bool skipTemplates, const F& visit,
                   vn_Object* parent = nullptr, int depth = 0)
{
    // The bound ends the recursion if the child lists should lead back to an object above them.
    if (depth > 256) return;
    // The size and the entry are read afresh on each pass, so a visit that appends to the list
    // does not leave a stale iterator behind.
    for (size_t i = 0; i < list.size(); ++i)
    {
        vn_Object* object = list[i];
        if (!object || (skipTemplates && parent && parent->IsTemplateChild(int(i)))) continue;
        visit(object);
        ForEachObject(object->children, skipTemplates, visit, object, depth + 1);
    }
}
} // namespace

// ---- Construction and teardown

CSceneMgr::CSceneMgr(bool registerKinds) : ownsKindTables(registerKinds), kinds(qk_AcquireKindRegistry())
{
    D3DXMatrixIdentity(&m_worldMatrix);
    ResetDefaults();
    // CreateMaterial puts the material in the list under a numbered name, "Material01" in a new
    // manager, which is then replaced. The name "<Default>" matters later: DeleteUnusedMaterials
    // spares a material by that name, not by the defaultMaterial pointer.
    vn_Material* material = CreateMaterial();
    material->deviceMaterial.Specular = {0.0f, 0.0f, 0.0f, 0.0f};
    material->deviceMaterial.Ambient = {0.1f, 0.1f, 0.1f, 0.1f};
    material->name = "<Default>";
    defaultMaterial = material;
    for (int view = 0; view < 4; ++view)
    {
        ResetViewRenderSettings(view);
        InitView(view);
    }
    textureMaker = qk_SceneImageMaker().MakeImageLibrary(this);
}

// The order counts: physics is shut down and the workers are waited for before any object goes,
// yet the physics record itself is released only after the objects, lights and materials are gone.
CSceneMgr::~CSceneMgr()
{
    if (physics) physics->Shutdown();
    qk_WaitForWorkers(false);
    // Queued deletions are done now: no walk survives the manager.
    m_walks = 0;
    for (QueuedDeletion& queued : m_deletionQueue)
        DoDeleteObject(queued.object, queued.detachOnly);
    m_deletionQueue.clear();
    ReleaseViewTextures();
    // With m_walks at zero this takes the immediate path; with a walk still counted it would only
    // queue the objects again.
    DeleteAllObjects();
    screenText.reset();
    m_progressText.reset();
    DeleteAllLights();
    DeleteAllMaterials(false, false);
    defaultMaterial = nullptr;
    for (IDirect3DVertexBuffer9*& buffer : m_canvasBuffers)
        VN_SAFE_RELEASE(buffer);
    for (IDirect3DVertexBuffer9*& buffer : m_debugBuffers)
        VN_SAFE_RELEASE(buffer);
    VN_SAFE_RELEASE(markerBuffer);
    FreeShapeLinks();
    InvalidateObjectLists();
    physics.reset();
    if (textureMaker)
    {
        qk_SceneImageMaker().FreeImageLibrary(textureMaker);
        textureMaker = nullptr;
    }
}

CSceneMgr::NestingScope::NestingScope(CSceneMgr* scene, int& counter) : m_counter(counter)
{
    // The first scope on a counter claims the scene for its thread. Deeper ones only check,
    // through assert, that they run on that same thread, because the counter is a plain int with
    // no locking.
    if (m_counter == 0)
        scene->nestingThread = std::this_thread::get_id();
    else
        assert(scene->nestingThread == std::this_thread::get_id() && "nested scene calls stay on one thread");
    ++m_counter;
}

// Shared by the constructor and ClearScene, so a cleared scene starts from the same values as a
// new one. The play clock restarts here too: the total goes to zero and counting begins at the
// present second.
void CSceneMgr::ResetDefaults()
{
    sceneFlagB = 0;
    sceneFlagC = 1;
    m_walkSpeed = 50.0f;
    navigationMode = 1;
    playSeconds = 0;
    playClockStart = int64_t(std::time(nullptr));
    m_gravity = D3DXVECTOR3(0, 0, 80);
    sceneOption7 = sceneOption8 = sceneOption12 = 0;
    sceneOption9 = sceneOption10 = sceneOption11 = 0;
    listenerDoppler = listenerRolloff = listenerDistance = 1.0f;
    maxContacts = 8;
    sceneFlagD = 1;
    sceneOption6 = 1;
}

void CSceneMgr::UpdatePlayTime()
{
    const int64_t now = int64_t(std::time(nullptr));
    // Each call adds the time since the last one and moves the start: with a start of 1000, a call
    // at 1030 adds 30 and the next at 1045 adds 15. If the system clock was set back nothing is
    // added, but the start still moves, so later calls count from the new time.
    if (playClockStart > 0 && now > playClockStart) playSeconds += int(now - playClockStart);
    playClockStart = now;
}

int CSceneMgr::CloseScene()
{
    // The result is ClearScene's: 1 when there was an image manager to empty, otherwise 0.
    const int cleared = ClearScene();
    m_sceneFileName.clear();
    return cleared;
}

int CSceneMgr::ClearScene()
{
    screenText.reset();
    m_progressText.reset();
    // The workers must be idle before the image queue and the objects are taken away.
    qk_WaitForWorkers(false);
    backgroundImageQueue.clear();
    vn_ScenePlayer& player = qk_ScenePlayer();
    // The end event goes out while the objects and the scene's events still exist, so its handlers
    // can use them. Only afterwards are the events cleared and the objects deleted.
    if (player.PlayState() == VN_PLAY_RUNNING) player.FireSceneEnd();
    InvalidateObjectLists();
    player.ClearSceneEvents();
    EmptyInventory();
    inventoryMode = 0;
    DisableLights();
    DeleteAllObjects();
    // Materials go after the objects that point to them, and the default material is made anew at
    // once, so the empty scene has one to hand out.
    DeleteAllMaterials(true, false);
    DeleteAllLights();
    // The library is emptied but kept, as the manager goes on using it; the destructor is where it
    // is freed.
    if (textureMaker) qk_SceneImageMaker().ClearImageLibrary(textureMaker);
    ResetDefaults();
    for (int view = 0; view < 4; ++view)
    {
        ResetViewRenderSettings(view);
        InitView(view);
    }
    if (CImageMgr* images = qk_App().deviceFacts.imageMgr)
    {
        images->FreeAllImages();
        return 1;
    }
    return 0;
}

// Marks array generation as running for the life of the scope. The earlier value is kept and put
// back, so an inner scope that ends does not switch the mark off for an outer one. A null scene
// makes the scope do nothing.
CSceneMgr::ArrayGenerationScope::ArrayGenerationScope(CSceneMgr* scene) : m_scene(scene)
{
    if (!m_scene) return;
    m_saved = m_scene->m_arraysGenerating;
    m_scene->m_arraysGenerating = true;
}

CSceneMgr::ArrayGenerationScope::~ArrayGenerationScope()
{
    if (m_scene) m_scene->m_arraysGenerating = m_saved;
}

void CSceneMgr::ReleaseInventoryBackdrop(CImageMgr* images)
{
    // The address of the member is passed, so that the image manager can change the pointer
    // itself. Without an image manager the backdrop is left as it is.
    if (m_inventoryBackdrop && images) images->ReleaseImage(&m_inventoryBackdrop, true);
}

void CSceneMgr::ShowProgressText(const std::string& text, const char* face, unsigned style, int height)
{
    // Face, style and height count only when the text is first made. Later calls change just the
    // words until DropProgressText removes the text, so a new look needs a drop first.
    if (!m_progressText)
    {
        m_progressText = std::make_unique<vn_TextBlit>(this);
        m_progressText->faceName = face;
        m_progressText->style = style;
        m_progressText->height = height;
    }
    m_progressText->text = text;
}

void CSceneMgr::DropProgressText()
{
    m_progressText.reset();
}

void CSceneMgr::CountObject(int delta)
{
    // Takes +1 or -1 as well as larger steps. The byte figure covers the vn_Object records alone,
    // not what they own, and the peak stays up when objects go, until DeleteAllObjects sets it to
    // zero.
    objectCount += delta;
    m_objectBytes += int64_t(delta) * int64_t(sizeof(vn_Object));
    m_peakObjectBytes = std::max(m_peakObjectBytes, m_objectBytes);
}

// ---- Objects

vn_Object* CSceneMgr::CreateObject(int kind, bool addToList)
{
    vn_Object* object = vn_Object::ConstructKind(kind, this, true, false);
    // Without addToList the object is known to no list and no index, and placing it is up to the
    // caller.
    if (addToList)
    {
        objects.push_back(object);
        // Nothing else moved: a valid index takes the fresh object (and what it holds) in place.
        if (nameIndexValid)
        {
            // Going through IndexObjects applies the same rules as a full build: an unnamed or
            // generated object yields nothing here, and neither does anything below it.
            std::vector<vn_Object*> fresh{object}, added;
            IndexObjects(fresh, nullptr, added);
            for (vn_Object* indexed : added)
            {
                InsertIntoNameIndex(indexed);
                // Callers often name an object after creating it, so its key may soon be out of
                // date. The pending list makes the next lookup compare the key with the name once
                // more.
                nameIndexPending.push_back(indexed);
            }
        }
        InvalidateObjectLists();
    }
    return object;
}

bool CSceneMgr::AddObject(vn_Object* object, vn_Object* before)
{
    if (!object) return false;
    // If the given neighbour is not at the top level, find returns the end and the object is
    // appended instead of being refused.
    auto at = before ? std::find(objects.begin(), objects.end(), before) : objects.end();
    objects.insert(at, object);
    ResetNameIndex();
    InvalidateObjectLists();
    return true;
}

bool CSceneMgr::HoldsAtTopLevel(const vn_Object* object) const
{
    return object && std::find(objects.begin(), objects.end(), object) != objects.end();
}

bool CSceneMgr::TakeFromTopLevel(const vn_Object* object)
{
    // Only the list entry is removed. The object lives on, and the name index and the cached lists
    // are not told, unlike when an object is added.
    auto found = std::find(objects.begin(), objects.end(), object);
    if (found == objects.end()) return false;
    objects.erase(found);
    return true;
}

bool CSceneMgr::AddObjectAtHead(vn_Object* object)
{
    if (!object) return false;
    objects.insert(objects.begin(), object);
    ResetNameIndex();
    InvalidateObjectLists();
    return true;
}

// Drops everything and leaves the rebuild to the next FindObjectByName, so many changes in a row
// cost one build. The epoch goes up so that a value noted earlier no longer equals it.
void CSceneMgr::ResetNameIndex()
{
    nameIndex.clear();
    nameKeys.clear();
    nameHash.Clear();
    nameIndexPending.clear();
    nameKeysUnused = 0;
    nameIndexValid = false;
    ++nameIndexEpoch;
}

void CSceneMgr::IndexObjects(std::vector<vn_Object*>& list, vn_Object* parent, std::vector<vn_Object*>& out)
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        vn_Object* object = list[i];
        // The slot number decides what is a template child, so empty slots still count towards it.
        if (!object || (parent && parent->IsTemplateChild(int(i)))) continue;
        // Passing over an object also passes over its whole subtree, because the recursion comes
        // after this test.
        if (!IndexesName(object)) continue;
        out.push_back(object);
        IndexObjects(object->children, object, out);
    }
}

// Appends entries in tree order, unsorted; BuildNameIndex sorts them afterwards. The entries store
// offsets and not pointers because nameKeys may move in memory each time a key is added.
void CSceneMgr::IndexObjects(std::vector<vn_Object*>& list, vn_Object* parent)
{
    std::vector<vn_Object*> indexed;
    IndexObjects(list, parent, indexed);
    for (vn_Object* object : indexed)
    {
        const uint32_t key = uint32_t(nameKeys.size());
        AppendKey(nameKeys, object->name.c_str(), nameIndexExact);
        nameIndex.push_back({key, object, KeyPrefix(nameKeys.data() + key)});
    }
}

// Keeps the sorted order without a new sort. The caller must have checked that the object belongs
// in the index and is not already in it.
void CSceneMgr::InsertIntoNameIndex(vn_Object* object)
{
    const uint32_t key = uint32_t(nameKeys.size());
    AppendKey(nameKeys, object->name.c_str(), nameIndexExact);
    // Taken after the append, which may have moved the buffer.
    const char* keys = nameKeys.data();
    const vn_NameIndexEntry fresh{key, object, KeyPrefix(keys + key)};
    // The upper bound places the new entry behind those with the same key. AddIfAbsent then leaves
    // the hash with the object it already had, so a newcomer of the same name does not take over
    // lookups.
    auto at = std::upper_bound(
        nameIndex.begin(), nameIndex.end(), fresh,
        [keys](const vn_NameIndexEntry& wanted, const vn_NameIndexEntry& entry)
        { return CompareKeys(wanted.prefix, keys + wanted.key, entry.prefix, keys + entry.key) < 0; });
    nameIndex.insert(at, fresh);
    nameHash.AddIfAbsent(keys, key, object);
}

void CSceneMgr::RebuildNameHash()
{
    // The entries must already be sorted and their offsets final. Among equal keys the one
    // standing first in nameIndex is added first and is thus the one that lookups return.
    nameHash.Clear();
    for (const vn_NameIndexEntry& entry : nameIndex)
        nameHash.AddIfAbsent(nameKeys.data(), entry.key, entry.object);
}

bool CSceneMgr::EraseFromNameIndex(const vn_Object* object)
{
    // The search goes by object and not by name, since the name may have changed after the entry
    // was keyed. It removes one entry; the result tells the caller whether there was any.
    auto at = std::find_if(nameIndex.begin(), nameIndex.end(),
                           [object](const vn_NameIndexEntry& entry) { return entry.object == object; });
    if (at == nameIndex.end()) return false;
    // The entry after it with the same key, if any, becomes the key's first.
    const char* keys = nameKeys.data();
    // Sorting puts equal keys side by side, so looking at one neighbour is enough to find a
    // successor.
    const auto next = at + 1;
    const bool same = next != nameIndex.end() &&
                      CompareKeys(at->prefix, keys + at->key, next->prefix, keys + next->key) == 0;
    nameHash.Replace(keys, at->key, object, same ? next->object : nullptr, same ? next->key : 0);
    // The text stays in nameKeys for now; its length and terminator are only counted as unused.
    nameKeysUnused += std::strlen(keys + at->key) + 1;
    nameIndex.erase(at);
    ++nameIndexEpoch;
    // Re-keyed names leave their old keys behind: past half the text, the live keys close up.
    if (nameKeysUnused > 4096 && nameKeysUnused * 2 > nameKeys.size())
    {
        // Both limits must be passed: 6000 unused bytes of 10000 lead to a copy of the 4000 live
        // ones, while 5000 of 10000 do not, being exactly half.
        std::vector<char> live;
        live.reserve(nameKeys.size() - nameKeysUnused);
        for (vn_NameIndexEntry& entry : nameIndex)
        {
            const char* text = nameKeys.data() + entry.key;
            // The size before the insert is where this key will start in the new buffer. The
            // prefix needs no change, as the text is the same.
            entry.key = uint32_t(live.size());
            live.insert(live.end(), text, text + std::strlen(text) + 1);
        }
        nameKeys.swap(live);
        nameKeysUnused = 0;
        // The hash was filled with the old offsets, which point to the wrong places in the packed
        // buffer.
        RebuildNameHash();
    }
    return true;
}

void CSceneMgr::CheckPendingNames()
{
    std::vector<vn_Object*> pending;
    // Swapped out first because NameIndexRename may reset the index, which clears nameIndexPending
    // while this loop would still be reading it.
    pending.swap(nameIndexPending);
    for (vn_Object* object : pending)
    {
        auto at = std::find_if(nameIndex.begin(), nameIndex.end(),
                               [object](const vn_NameIndexEntry& entry) { return entry.object == object; });
        if (at == nameIndex.end()) continue;
        if (IndexesName(object) &&
            KeyMatches(nameKeys.data() + at->key, object->name.c_str(), nameIndexExact))
            continue;
        NameIndexRename(object);
        // The rename fell back to a full reset. The coming rebuild reads the present names of all
        // objects, so checking the rest would be wasted.
        if (!nameIndexValid) return;
    }
}

void CSceneMgr::NameIndexRename(vn_Object* object)
{
    if (!nameIndexValid || !object) return;
    // The count tells three cases apart: zero for an object that was unnamed when the index was
    // built, one for the usual case, and more for an object reached through several parents.
    const size_t entries =
        size_t(std::count_if(nameIndex.begin(), nameIndex.end(),
                             [object](const vn_NameIndexEntry& entry) { return entry.object == object; }));
    // An object indexed once, that stays indexable or holds nothing, is keyed again in place;
    // anything else (not indexed, shared, a subtree leaving) is left to a rebuild.
    const bool indexable = IndexesName(object);
    if (entries != 1 || (!indexable && !object->children.empty()))
    {
        ResetNameIndex();
        return;
    }
    // The old entry has to go before the new one is inserted, or the object would stand in the
    // index under both names.
    EraseFromNameIndex(object);
    if (indexable) InsertIntoNameIndex(object);
}

// Removes every trace of an object, pending list included, without reading its name. The loop is
// needed because an object held in several places has one entry for each.
void CSceneMgr::NameIndexForget(const vn_Object* object)
{
    if (!nameIndexValid || !object) return;
    std::erase(nameIndexPending, object);
    while (EraseFromNameIndex(object))
    {
    }
}

void CSceneMgr::BuildNameIndex()
{
    ResetNameIndex();
    // Must be set before IndexObjects runs, which folds the keys according to it.
    nameIndexExact = ExactCaseNames();
    nameIndex.reserve(objects.size());
    IndexObjects(objects, nullptr);
    // All keys are in place by now, so the buffer stays put while the comparison reads from it.
    const char* keys = nameKeys.data();
    std::sort(nameIndex.begin(), nameIndex.end(),
              [keys](const vn_NameIndexEntry& a, const vn_NameIndexEntry& b)
              { return CompareKeys(a.prefix, keys + a.key, b.prefix, keys + b.key) < 0; });
    RebuildNameHash();
    nameIndexValid = true;
}

vn_Object* CSceneMgr::FindObjectByName(const char* text)
{
    if (!text || !*text) return nullptr;
    const bool exact = ExactCaseNames();
    // Pending names are checked only if the index would be used as it is. This can invalidate the
    // index, so it comes before the test that decides on a rebuild.
    if (nameIndexValid && nameIndexExact == exact && !nameIndexPending.empty()) CheckPendingNames();
    if (!nameIndexValid || nameIndexExact != exact)
    {
        if (objects.empty()) return nullptr;
        BuildNameIndex();
    }
    // The query keyed as the index keys its names; short names stay on the stack.
    char shortKey[128];
    std::vector<char> longKey;
    const char* key = text;
    if (!exact)
    {
        size_t length = std::strlen(text);
        char* out = shortKey;
        // A name of 127 characters and its terminator just fill the 128 bytes; from 128 characters
        // on, the vector is used.
        if (length >= sizeof shortKey)
        {
            longKey.resize(length + 1);
            out = longKey.data();
        }
        // Running up to and including length copies the terminator as well.
        for (size_t i = 0; i <= length; ++i)
            out[i] = char(pl_FoldCase(static_cast<unsigned char>(text[i])));
        key = out;
    }
    vn_Object* found = nameHash.Find(nameKeys.data(), key, vn_NameHash::HashKey(key));
    if (!found) return nullptr;
    // An object renamed without telling the index is not answered for its old name.
    if (!KeyMatches(key, found->name.c_str(), exact))
    {
        // A rebuild keys all indexed objects by their present names, so the second lookup finds
        // either a true match or nothing and does not come back here.
        BuildNameIndex();
        return FindObjectByName(text);
    }
    return found;
}

// While the count is above zero, DeleteObject and DeferAnimationDeletion postpone the destruction,
// so code going through the tree does not lose records under its feet. Each call needs its
// EndWalk.
void CSceneMgr::BeginWalk()
{
    ++m_walks;
}

void CSceneMgr::EndWalk()
{
    // An end without a beginning is ignored, so the count cannot fall below zero. An inner walk's
    // end only lowers it.
    if (m_walks <= 0) return;
    if (--m_walks > 0) return;
    if (m_deletionQueue.empty() && m_deferredAnimations.empty()) return;
    // The outermost walk is over: the deletions asked for meanwhile happen now, in order.
    std::vector<QueuedDeletion> queued;
    // The count is already zero and the queue is emptied into a local list, so a walk opened by
    // one of these deletions can queue and finish its own without disturbing this loop.
    queued.swap(m_deletionQueue);
    for (QueuedDeletion& deletion : queued)
        DoDeleteObject(deletion.object, deletion.detachOnly);
    m_deferredAnimations.clear();
}

// Takes ownership in either case. Outside a walk the animation is destroyed when the parameter
// goes out of scope; inside one its handle is released at once and the record is kept until the
// outermost EndWalk.
void CSceneMgr::DeferAnimationDeletion(std::unique_ptr<vn_Animation> animation)
{
    if (!animation) return;
    ++deletionCount;
    if (m_walks > 0)
    {
        qk_ReleaseAnimationHandle(animation->serial);
        m_deferredAnimations.push_back(std::move(animation));
    }
}

void CSceneMgr::ForgetQueued(const vn_Object* object)
{
    // Takes the object's request back, so that EndWalk does not act on a pointer to a record that
    // is already gone.
    std::erase_if(m_deletionQueue, [object](const QueuedDeletion& q) { return q.object == object; });
}

void CSceneMgr::DeleteObject(vn_Object** slot, bool detachOnly)
{
    if (!slot || !*slot) return;
    vn_Object* object = *slot;
    ++deletionCount;
    if (m_walks > 0)
    {
        // An object stands in the queue once. The first request holds, with its own detachOnly,
        // and a repeated one only raises deletionCount.
        if (std::any_of(m_deletionQueue.begin(), m_deletionQueue.end(),
                        [object](const QueuedDeletion& q) { return q.object == object; }))
            return;
        // Holders of weak handles see the object gone at once; the record itself waits.
        if (!detachOnly) qk_ReleaseObjectHandle(object->serial);
        m_deletionQueue.push_back({object, detachOnly});
        if (!detachOnly) *slot = nullptr;
        return;
    }
    DoDeleteObject(object, detachOnly);
    // The caller's pointer is cleared only for a real deletion; a detached object is still alive
    // and the caller may need it.
    if (!detachOnly) *slot = nullptr;
}

void CSceneMgr::DoDeleteObject(vn_Object* object, bool detachOnly)
{
    // Unhooks the object from what refers to it, and only then takes it out of the lists, since
    // the lists' part may free the record. Waiting for the workers comes first, as they might
    // still be reading the object.
    qk_WaitForWorkers(false);
    object->ReleaseLightMap();
    // A text leaving the scene gives up its vertices and its share of the glyph atlas; the
    // text itself stays (a detached text is drawn again after a new build).
    if (object->kind == VN_OBJ_2D_TEXT_BLIT)
        if (auto* text = dynamic_cast<vn_TextBlit*>(object->kindData.get())) text->ReleaseVerticesAndAtlas();
    if (object->kind == VN_OBJ_POLAR_ARRAY || object->kind == VN_OBJ_RECT_ARRAY ||
        object->kind == VN_OBJ_CLUMP_ARRAY)
        object->DropGeneratedReferences(0);
    else if (object->kind == VN_OBJ_PATH || object->kind == VN_OBJ_RANDOM_PLACEMENT)
        object->RemoveChildrenAfter(1, false, true);
    // Done only for a destruction: a merely detached object remains valid, so owners may keep it
    // in their template slots.
    if (!detachOnly) DropTemplateReferences(object);
    // Light links are cut for a detached light as well, because it no longer belongs to the scene
    // the materials light.
    for (vn_Material* material : materials)
        if (material->light == object)
        {
            material->light = nullptr;
            material->lightName.clear();
        }
    // Render-to-image bindings seen from this object lose their camera.
    if (!detachOnly)
        if (CImageMgr* images = qk_App().deviceFacts.imageMgr)
            for (vn_Image* image : images->images)
                if (image && image->renderToImage && image->renderToImage->camera == object)
                    image->renderToImage->camera = nullptr;
    // One flag is shared by the whole recursion, so an object listed in several places is freed
    // just once.
    bool destroyed = false;
    DeleteFromList(objects, nullptr, object, detachOnly, destroyed);
}

// Searches this list first and the children of its entries afterwards. A destruction ends the
// search as soon as the object is freed, whereas a detachment goes on to look for further places
// that hold it.
bool CSceneMgr::DeleteFromList(std::vector<vn_Object*>& list, vn_Object* parent, vn_Object* target,
                               bool detachOnly, bool& destroyed)
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i] != target) continue;
        bool onlyDetach = detachOnly;
        if (parent && parent->IsTemplateChild(int(i)))
        {
            // Losing a template child only detaches it from this parent, even when a deletion was
            // asked for.
            parent->FreeChildCentres();
            onlyDetach = true;
        }
        // The entry goes before the record is freed, so nothing that runs during the destruction
        // finds the object in this list.
        list.erase(list.begin() + long(i));
        // A top-level object destroyed takes its subtree with it, each record leaving the index
        // as it goes; anything else (a detachment, a nested position) rebuilds the index.
        if (parent || onlyDetach) ResetNameIndex();
        InvalidateObjectLists();
        // A view looking through the removed camera returns to its own projection and takes the
        // matching label. This applies to a detached camera too.
        if (target->kind == VN_OBJ_CAMERA)
            for (vn_View& view : views)
                if (view.ViewCameraObject == target)
                {
                    view.ViewCameraObject = nullptr;
                    view.SetName(view.Perspective ? "Perspective" : "User");
                }
        if (onlyDetach)
        {
            // A shared object may name another parent; that link stays when it is removed from
            // this one.
            if (target->parent == parent) target->parent = nullptr;
        }
        else if (!destroyed)
        {
            destroyed = true;
            delete target;
        }
        // The owners are found through the links as they stand, so this must precede
        // RebuildShapeLinks, which would no longer list the removed child.
        UpdateShapeOwners(target);
        RebuildShapeLinks();
        if (parent && (parent->kind == VN_OBJ_POLAR_ARRAY || parent->kind == VN_OBJ_RECT_ARRAY ||
                       parent->kind == VN_OBJ_CLUMP_ARRAY))
            return true;
        break;
    }
    if (destroyed) return true;
    // Kinds with this trait keep their children out of the search, so a target held only below
    // such an object is not found.
    for (vn_Object* object : list)
        if (object && !qk_KindHas(object->kind, VN_KT_DELETION_SKIPS_CHILDREN))
            DeleteFromList(object->children, object, target, detachOnly, destroyed);
    return destroyed;
}

void CSceneMgr::DeleteAllObjects()
{
    if (m_walks > 0)
    {
        // Inside a walk (a handler clearing the scene) every object waits for the walk's end.
        const std::vector<vn_Object*> top = objects;
        for (vn_Object* object : top)
        {
            // DeleteObject clears this local copy and not the entry in objects, so the walk in
            // progress still finds its list whole. The records leave the list when the queue is
            // worked off.
            vn_Object* slot = object;
            DeleteObject(&slot, false);
        }
        lastGroundObject = lastCollisionObject = 0;
        cursorObject = defaultCursorObject = 0;
        cursorFromInventory = 0;
        return;
    }
    qk_WaitForWorkers(false);
    lastGroundObject = lastCollisionObject = 0;
    cursorObject = defaultCursorObject = 0;
    cursorFromInventory = 0;
    qk_ScenePlayer().ForgetObjects();
    std::vector<vn_Object*> top;
    // The list is emptied and the index reset before the first delete. Destruction then meets an
    // empty scene and need not take entries out one by one.
    top.swap(objects);
    ResetNameIndex();
    for (vn_Object* object : top)
        delete object;
    FreeShapeLinks();
    ResetNameIndex();
    InvalidateObjectLists();
    // Set to zero outright after the deletes, whatever the single counts came to.
    objectCount = 0;
    m_objectBytes = m_peakObjectBytes = 0;
}

void CSceneMgr::DeleteAllLights()
{
    // Lights are gathered first because DeleteObject erases from the very lists ForEachObject
    // would be going through.
    std::vector<vn_Object*> lights;
    ForEachObject(objects, false,
                  [&lights](vn_Object* object)
                  {
                      if (object->kind == VN_OBJ_LIGHT) lights.push_back(object);
                  });
    // Detached lights leave the tree; nothing keeps them, so they are destroyed here.
    for (vn_Object* light : lights)
    {
        vn_Object* slot = light;
        DeleteObject(&slot, false);
    }
}

void CSceneMgr::ResetAllObjects(std::vector<vn_Object*>* list, bool raiseStart)
{
    // A null list stands for the whole scene, and only then are the transition, the camera state
    // and the physics switch reset; resetting a given list leaves them alone.
    if (!list)
    {
        m_transition.mode = 0;
        cameraState = 0;
        lastGroundObject = lastCollisionObject = 0;
        m_physicsEnabled = false;
        InvalidateObjectLists();
        list = &objects;
    }
    // Handlers set off by the reset may ask for deletions. With a walk open these are queued, so
    // the tree keeps its records until the loop is done.
    WalkGuard walk(this);
    ForEachObject(*list, true,
                  [raiseStart](vn_Object* object) { object->ResetAnimations(nullptr, false, raiseStart); });
}

void CSceneMgr::StartObjectAnimations(std::vector<vn_Object*>* list)
{
    WalkGuard walk(this);
    // Template children get the start event too, whereas ResetAllObjects passes them over.
    ForEachObject(list ? *list : objects, false,
                  [](vn_Object* object)
                  { object->DispatchEvent(VN_EVENT_START, nullptr, nullptr, nullptr); });
}

void CSceneMgr::RebuildScreenSpaceObjects(std::vector<vn_Object*>* list)
{
    std::vector<vn_Object*>& entries = list ? *list : objects;
    for (vn_Object* object : entries)
    {
        if (!object) continue;
        // Children are rebuilt before their parent, and the recursion goes through all kinds
        // because such an object may sit below any other.
        RebuildScreenSpaceObjects(&object->children);
        if (object->kind == VN_OBJ_SCREEN_BLIT || object->kind == VN_OBJ_2D_TEXT_BLIT)
            object->RebuildGeometry();
    }
}

void CSceneMgr::InvalidateObjectLists()
{
    // The lists are only dropped here. The generation number lets code that kept a result see that
    // the set of objects has changed since.
    for (std::unique_ptr<std::vector<vn_Object*>>& list : cachedLists)
        list.reset();
    ++listGeneration;
}

void CSceneMgr::ClearSubObjectSelection()
{
    subSelection[0].clear();
    subSelection[1].clear();
    dragObject = 0;
}

// ---- Shape links

vn_Object* CSceneMgr::FindShapeOwner(const vn_Object* child) const
{
    if (!shapeLinks) return nullptr;
    // The first link wins. A null answer means either that no links were built or that the object
    // serves no shape owner.
    for (const vn_ShapeLink& link : *shapeLinks)
        if (link.child == child) return link.owner;
    return nullptr;
}

void CSceneMgr::FreeShapeLinks()
{
    shapeLinks.reset();
}

void CSceneMgr::RebuildShapeLinks()
{
    FreeShapeLinks();
    ForEachObject(objects, false,
                  [this](vn_Object* object)
                  {
                      if (object->parent && qk_KindHas(object->parent->kind, VN_KT_SHAPE_OWNER))
                      {
                          // The vector is made with the first link, so a scene without shape
                          // owners keeps a null pointer and the functions that read the links can
                          // return at once.
                          if (!shapeLinks) shapeLinks = std::make_unique<std::vector<vn_ShapeLink>>();
                          shapeLinks->push_back({object, object->parent});
                      }
                  });
}

// Rebuilds the objects that are shaped by the given child. The child is only compared by address
// here and is not read.
void CSceneMgr::UpdateShapeOwners(const vn_Object* child)
{
    NestingScope depth(this, shapeOwnerDepth);
    // Rebuilding an owner can lead back here for the owner itself. Outside a build only the
    // outermost call works; during a build six levels are allowed, so that chains of owners are
    // followed but still end.
    if ((!building && shapeOwnerDepth > 1) || (building && shapeOwnerDepth > 6)) return;
    if (!shapeLinks) return;
    // A copy is walked because rebuilding geometry may rebuild shapeLinks and free the vector in
    // the middle of the loop.
    std::vector<vn_ShapeLink> links = *shapeLinks;
    for (const vn_ShapeLink& link : links)
    {
        if (link.child != child) continue;
        vn_Object* owner = link.owner;
        if (owner->kind == VN_OBJ_PATH || owner->kind == VN_OBJ_RANDOM_PLACEMENT)
        {
            if (!building) owner->RebuildGeometry();
        }
        else if (owner->kind == VN_OBJ_LOFT)
        {
            // Only the loft's first child brings the bake along; a change to another child just
            // rebuilds the geometry.
            if (bakeMatrix && owner->GetChild(0) == child)
            {
                D3DXMATRIX l = owner->local, li, bi, m;
                if (D3DXMatrixInverse(&li, nullptr, &l) && D3DXMatrixInverse(&bi, nullptr, bakeMatrix))
                {
                    // The product enters the owner's space, undoes the bake there and comes back
                    // out. With a local move of 10 and a bake that doubles, 12 becomes 2, then 1,
                    // then 11. Both inverses must exist, otherwise the bake is left out and
                    // logged.
                    D3DXMatrixMultiply(&m, &li, &bi);
                    D3DXMatrixMultiply(&m, &m, &l);
                    const D3DXMATRIX* saved = bakeMatrix;
                    owner->BakeTransform(&m, false);
                    // Restored after the call so that the remaining links are handled with the
                    // same matrix.
                    bakeMatrix = saved;
                }
                else
                    vn_LogMessage("UpdateShapeOwners: singular matrix, no bake");
            }
            owner->RebuildGeometry();
        }
    }
}

bool CSceneMgr::DropTemplateReferences(vn_Object* deleted, std::vector<vn_Object*>* list, vn_Object* parent)
{
    if (parent)
    {
        // The leading children of these kinds are templates: two for shape owners, one for kinds
        // that register as users, none for the rest. Later children are not touched here.
        int slots = qk_KindHas(parent->kind, VN_KT_SHAPE_OWNER) ? 2
                    : qk_KindRegistersAsUser(parent->kind)      ? 1
                                                                : 0;
        bool changed = false;
        for (int i = 0; i < slots && size_t(i) < parent->children.size(); ++i)
            if (parent->children[size_t(i)] == deleted)
            {
                // The slot is emptied and not erased, because its position gives the child its
                // role; erasing the first would turn the second into the first.
                parent->children[size_t(i)] = nullptr;
                deleted->RemoveUser(parent);
                changed = true;
            }
        if (changed)
        {
            // Done once after all slots are cleared, so the geometry is not rebuilt while a slot
            // still points to the object being deleted.
            parent->FreeChildCentres();
            parent->RebuildGeometry();
        }
    }
    std::vector<vn_Object*>& entries = list ? *list : objects;
    // The deleted object's own subtree is left out, as rebuilding parts of it would be wasted.
    for (vn_Object* child : entries)
        if (child && child != deleted && !child->children.empty())
            DropTemplateReferences(deleted, &child->children, child);
    return false;
}

void CSceneMgr::DestroyAllPhysics(std::vector<vn_Object*>* list)
{
    ForEachObject(list ? *list : objects, false, [](vn_Object* object) { object->DestroyPhysics(); });
}

// ---- Materials

vn_Material* CSceneMgr::CreateMaterial()
{
    char text[32];
    // Takes the lowest free number: with "Material01" and "Material03" present the new one is
    // "Material02". The zero is padded only below ten, so "Material09" is followed by
    // "Material10".
    for (int n = 1;; ++n)
    {
        std::snprintf(text, sizeof text, n < 10 ? "Material0%i" : "Material%i", n);
        if (!FindMaterialByName(text)) break;
    }
    vn_Material* material = new vn_Material(this);
    material->name = text;
    materials.push_back(material);
    return material;
}

vn_Material* CSceneMgr::FindMaterialByName(const char* text)
{
    if (!text || !*text) return nullptr;
    // Case is ignored and the first match in list order is returned, so of two materials with the
    // same name only the earlier can be found this way.
    for (vn_Material* material : materials)
        if (pl_CompareNoCase(material->name.c_str(), text) == 0) return material;
    return nullptr;
}

bool CSceneMgr::DeleteMaterial(vn_Material** slot, std::vector<vn_Object*>* list, bool free)
{
    if (!slot || !*slot) return false;
    vn_Material* material = *slot;
    // Users are cleared only in the tree that was passed. With a list other than the whole scene,
    // objects outside it keep their pointer, which matters when the material is freed as well.
    ForEachObject(list ? *list : objects, false,
                  [material](vn_Object* object)
                  {
                      for (vn_Material*& used : object->materials)
                          if (used == material) used = nullptr;
                  });
    auto found = std::find(materials.begin(), materials.end(), material);
    if (found != materials.end()) materials.erase(found);
    if (m_currentMaterial == material) m_currentMaterial = nullptr;
    if (defaultMaterial == material) defaultMaterial = nullptr;
    // Without free, the material is only taken off the lists; it stays alive and the caller keeps
    // the pointer in its slot.
    if (free)
    {
        delete material;
        *slot = nullptr;
    }
    return true;
}

bool CSceneMgr::RefreshMaterialUsers(vn_Material* material, bool rebuild, std::vector<vn_Object*>* list)
{
    std::vector<vn_Object*>& tree = list ? *list : objects;
    // The result says whether there was anything to go through, not whether an object uses the
    // material.
    if (!material || tree.empty()) return false;
    ForEachObject(tree, false,
                  [material, rebuild](vn_Object* object)
                  {
                      bool used = false;
                      for (size_t slot = 0; slot < object->materials.size(); ++slot)
                          if (object->materials[slot] == material)
                          {
                              object->SetMaterial(material, int(slot));
                              used = true;
                          }
                      if (!used) return;
                      // A Material Push bakes the material's values into the geometry.
                      const bool pushes =
                          std::any_of(object->alterations.begin(), object->alterations.end(),
                                      [](const auto& a) { return a && a->kind == VN_ALT_MATERIAL_PUSH; });
                      if (rebuild || pushes) object->RebuildGeometry(-1, true, 1.0f);
                  });
    return true;
}

void CSceneMgr::DeleteAllMaterials(bool recreateDefault, bool viaDelete)
{
    // Each pass removes the front material on both paths, which is what ends the loop. Only
    // viaDelete also clears the slots of the objects; the direct path is quicker but leaves them,
    // so ClearScene and the destructor call it after DeleteAllObjects.
    while (!materials.empty())
    {
        vn_Material* material = materials.front();
        if (viaDelete)
            DeleteMaterial(&material, nullptr, true);
        else
        {
            materials.erase(materials.begin());
            delete material;
        }
    }
    m_currentMaterial = nullptr;
    defaultMaterial = nullptr;
    if (recreateDefault)
    {
        vn_Material* material = CreateMaterial();
        material->deviceMaterial.Specular = {0.0f, 0.0f, 0.0f, 0.0f};
        material->deviceMaterial.Ambient = {0.1f, 0.1f, 0.1f, 0.1f};
        material->name = "<Default>";
        defaultMaterial = material;
    }
}

int CSceneMgr::DeleteUnusedMaterials(bool renameInstead, bool onlyAtNames)
{
    // Collected first because DeleteMaterial erases from the list being read.
    std::vector<vn_Material*> unused;
    for (vn_Material* material : materials)
    {
        if (!material || pl_CompareNoCase(material->name.c_str(), "<Default>") == 0) continue;
        if (onlyAtNames && !material->name.starts_with('@')) continue;
        const bool used = std::any_of(objects.begin(), objects.end(),
                                      [&](const vn_Object* o) { return IsMaterialUsedBy(material, o); });
        if (!used) unused.push_back(material);
    }
    for (vn_Material* material : unused)
    {
        if (!renameInstead)
            DeleteMaterial(&material, nullptr, true);
        else if (!material->name.starts_with('~'))
            material->name = "~" + material->name;
    }
    // Counts the unused materials found, not the changes made: a second run with renameInstead
    // leaves "~Wood" as it is but counts it again.
    return int(unused.size());
}

// ---- Kind registry access

const vn_KindDef* CSceneMgr::ObjectKind(int kind) const
{
    return kinds ? kinds->ObjectKind(kind) : nullptr;
}

const char* CSceneMgr::ObjectKindName(int kind) const
{
    // A number out of range, a missing registry and an undefined kind all give an empty string, so
    // callers can print the result without a null check for these cases.
    if (kind < 0 || kind >= VN_OBJECT_KIND_COUNT || !kinds) return "";
    const vn_KindDef* definition = kinds->ObjectKind(kind);
    return definition ? definition->name : "";
}
