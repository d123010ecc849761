// SceneLoad.cpp - loading a scene: finding the file, reading it, resolving references, loading
// images and building the objects, with progress and the user's stop at every step.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/AppContext.h"
#include "foundation/FileNames.h"
#include "foundation/Files.h"
#include "foundation/Package.h"
#include "foundation/ReadContext.h"
#include "foundation/Utility.h"
#include "foundation/Workers.h"
#include "scene/Handles.h"
#include "scene/KindRegistry.h"
#include "scene/LightMaps.h"
#include "scene/LoadRequest.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "win32/Names.h"
#include "win32/Threads.h"

namespace
{
// Files older than this store behaviour references as numbers.
constexpr int kNamedReferencesVersion = 132;
// Files older than this place a Reference by its own matrix alone.
constexpr int kReferenceMatrixVersion = 6;
// Scene files loaded inside one another (External Refs in referenced files): deep enough for any
// authored nesting, shallow enough that a chain of files cannot exhaust the stack.
constexpr size_t kMaxNestedSceneFiles = 8;

// Progress phases of the player's display.
enum ProgressPhase : int
{
    kPhaseObjects = 1,
    kPhaseImages = 4,
};

// The file's bytes; identity names the file as the load stack compares it (the resolved path, or
// the package entry's name without regard to case).
vn_FileBuffer* ReadSceneBuffer(const char* name, vn_NameSource source, std::string* identity)
{
    if (CPackage* package = qk_App().player.scenePackage)
    {
        *identity = "package:";
        for (const char* c = name; *c; ++c)
            *identity += char(pl_FoldCase(uint8_t(*c)));
        return package->ReadEntry(name);
    }
    std::string path;
    if (!qk_FindFile(name, &path, source)) return nullptr;
    *identity = path;
    return qk_ReadWholeFile(path.c_str());
}

// Keeps a file on the manager's stack of files being loaded for the length of its load.
class LoadingFileScope
{
public:
    LoadingFileScope(std::vector<std::string>& stack, std::string identity) : m_stack(stack)
    {
        m_stack.push_back(std::move(identity));
    }
    ~LoadingFileScope() { m_stack.pop_back(); }
    LoadingFileScope(const LoadingFileScope&) = delete;
    LoadingFileScope& operator=(const LoadingFileScope&) = delete;

private:
    std::vector<std::string>& m_stack;
};

void SetProgressText(const char* text, int phase)
{
    qk_ScenePlayer().SetProgressText(text, phase);
}

// The progress of a manager's load (its phase, counts and read context), kept around a load nested
// in another (an External Ref built while its scene builds), so the outer load goes on in its own
// phase. The nested load's options are its own request.
struct LoadFlags
{
    uint8_t loading, reading, resolving, building, loadStopped;
    int objectsRead, objectsBuilt;
    vn_ReadContext* context;
    explicit LoadFlags(const CSceneMgr& s)
        : loading(s.loading), reading(s.reading), resolving(s.resolving), building(s.building),
          loadStopped(s.loadStopped), objectsRead(s.objectsRead), objectsBuilt(s.objectsBuilt),
          context(s.ReadContext())
    {
    }
    // The phase flags and counts come back; the read context comes back with Restore's caller.
    void Restore(CSceneMgr& s) const
    {
        s.loading = loading, s.reading = reading, s.resolving = resolving, s.building = building;
        s.loadStopped = loadStopped, s.objectsRead = objectsRead, s.objectsBuilt = objectsBuilt;
    }
};

struct LoadJob
{
    CSceneMgr* scene;
    const vn_LoadRequest& request;
};

UINT LoadSceneThreadProc(void* argument)
{
    auto* job = static_cast<LoadJob*>(argument);
    const bool ok = job->scene->DoLoadScene(job->request);
    qk_EndWorkerThread(ok ? 1 : 0, true);
}

// Every object below list whose template position is not one of holder's.
template <typename Visit>
void ForEachListed(std::vector<vn_Object*>& list, vn_Object* holder, int depth, Visit visit)
{
    if (depth > kMaxChildNesting + 8) return;
    for (size_t i = 0; i < list.size(); ++i)
    {
        vn_Object* object = list[i];
        if (!object || (holder && holder->IsTemplateChild(int(i)))) continue;
        visit(object);
        ForEachListed(object->children, object, depth + 1, visit);
    }
}
} // namespace

bool CSceneMgr::LoadScene(const vn_LoadRequest& request, bool onWorker)
{
    const bool outerInserting = m_inserting;
    m_inserting = outerInserting || request.insert;
    struct Inserted
    {
        bool& flag;
        bool outer;
        ~Inserted() { flag = outer; }
    } inserted{m_inserting, outerInserting};
    vn_ScenePlayer& player = qk_ScenePlayer();
    if (onWorker && player.Scene() == this)
    {
        LoadJob job{this, request};
        return qk_RunWorkerThread(LoadSceneThreadProc, &job, true, THREAD_PRIORITY_NORMAL) != 0;
    }
    return DoLoadScene(request);
}

bool CSceneMgr::LoadScene(const char* fileName, bool onWorker)
{
    if (!fileName) return false;
    vn_LoadRequest request;
    request.file = fileName;
    return LoadScene(request, onWorker);
}

bool CSceneMgr::DoLoadScene(const char* fileName)
{
    if (!fileName) return false;
    vn_LoadRequest request;
    request.file = fileName;
    return DoLoadScene(request);
}

const vn_LoadRequest* CSceneMgr::LoadUnderWay() const
{
    return m_readContext ? m_readContext->request : nullptr;
}

bool CSceneMgr::DoLoadScene(const vn_LoadRequest& request)
{
    const char* fileName = request.file.c_str();
    if (!*fileName) return false;
    const bool merging = request.merge;
    // Scenes inserted or referenced by a scene are looked up as the scene's names are.
    const vn_NameSource source = merging ? VN_NAME_FROM_SCENE : VN_NAME_FROM_USER;
    std::string name = fileName;
    std::string identity;
    vn_FileBufferPtr file(ReadSceneBuffer(name.c_str(), source, &identity));
    if (!file && qk_HasExtension(name.c_str(), "scn"))
    {
        std::vector<char> other(name.size() + 8, '\0');
        std::memcpy(other.data(), name.c_str(), name.size());
        qk_SetFileExtension(other.data(), other.size(), "tvs");
        name = other.data();
        file.reset(ReadSceneBuffer(name.c_str(), source, &identity));
    }
    if (!file)
    {
        vn_LogMessage("Can't load or find 3D Scene file (%s).", fileName);
        return false;
    }
    // A file loaded inside itself (directly or through others) would load for ever.
    if (std::find(loadingFiles.begin(), loadingFiles.end(), identity) != loadingFiles.end())
    {
        vn_LogMessage("3D Scene file (%s) is already being loaded; it is not loaded inside itself.",
                      fileName);
        return false;
    }
    if (loadingFiles.size() >= kMaxNestedSceneFiles)
    {
        vn_LogMessage("3D Scene file (%s) not loaded: scene files nest deeper than %d.", fileName,
                      int(kMaxNestedSceneFiles));
        return false;
    }
    const LoadingFileScope onStack(loadingFiles, identity);
    vn_ScenePlayer& player = qk_ScenePlayer();
    const bool playerScene = player.Scene() == this;
    if (!merging)
    {
        m_sceneFileName = name;
        if (playerScene)
        {
            qk_App().player.sceneFileName = name;
            qk_App().player.playerSceneExists = true;
        }
    }

    const LoadFlags outer(*this);
    vn_ReadContext context;
    context.scene = this;
    context.fileVersion = 0;
    context.merging = merging;
    context.keepNames = request.keepNames;
    context.mergePrefix = request.prefix;
    context.imageLibraryFlags[0] = request.externalRef != nullptr;
    context.imageLibraryFlags[1] = request.matchImages;
    context.request = &request;
    m_readContext = &context;
    loading = reading = 1;
    loadStopped = 0;
    lastGroundObject = lastCollisionObject = 0;
    objectsRead = 0;

    auto stopped = [this] { return loadStopped || qk_CheckUserAbort(); };
    SetProgressText("Reading 3D Scene.", kPhaseObjects);
    vn_Object* const externalRef = request.externalRef;
    if (!stopped()) ReadSceneFile(file.get(), externalRef ? externalRef : request.parent);
    SetProgressText(nullptr, 0);
    file.reset();
    reading = 0;
    qk_SceneImageMaker().EndImageReading(this);

    resolving = 1;
    if (!stopped()) ResolveReferences();
    resolving = 0;
    if (!stopped()) RebuildShapeLinks();

    if (!externalRef && !stopped())
    {
        building = 1;
        objectsBuilt = 0;
        SetProgressText("Creating 3D Textures.", kPhaseImages);
        if (!stopped()) LoadSceneImages();
        SetProgressText("Creating 3D objects.", kPhaseObjects);
        if (!stopped() && context.fileVersion < kNamedReferencesVersion) ResolveAnimationReferences();
        if (!stopped()) BuildObjects();
        if (!stopped())
        {
            pathsPhase = 1;
            RebuildPathsAndBones();
            pathsPhase = 0;
        }
        building = 0;
        SetProgressText(nullptr, 0);
        if (!stopped())
        {
            loadPhase2 = 1;
            LoadSceneImages();
            loadPhase2 = 0;
        }
        if (!stopped())
            for (vn_View& view : views)
            {
                if (view.cameraName.empty()) continue;
                view.ViewCameraObject = FindObjectByName(view.cameraName.c_str());
                view.cameraName.clear();
            }
        if (!stopped())
        {
            ResetNameIndex();
            InvalidateObjectLists();
            ResetViewports();
            ApplyViewRenderStates(currentView);
        }
        if (!stopped())
        {
            CSceneMgr* application = player.Scene() ? player.Scene() : this;
            qk_CreateLightMaps(application);
        }
    }
    const bool aborted = stopped();
    outer.Restore(*this);
    m_readContext = outer.context;
    // A clash in a load nested in an insert (an External Ref the inserted file holds) stops the
    // insert too.
    const bool clashed = context.insertClash;
    if (clashed && m_readContext) m_readContext->insertClash = true;
    if (aborted)
    {
        ClearScene();
        player.SetLoadAborted(true);
    }
    else if (externalRef)
    {
        // An External Ref's loaded objects are built while its file is still on the stack of
        // files being loaded, so a file they load in turn that is already being loaded is refused.
        std::vector<uint64_t> loaded;
        for (vn_Object* child : externalRef->children)
            if (child) loaded.push_back(qk_HandleOf(child));
        for (uint64_t handle : loaded)
            if (vn_Object* child = qk_ObjectFromHandle(handle)) child->RebuildTree();
    }
    return !clashed;
}

void CSceneMgr::ResolveReferences(std::vector<vn_Object*>* list, vn_Object*)
{
    // With a list, only the placeholders of its subtree are resolved; the others wait.
    std::vector<uint64_t> inList;
    if (list)
    {
        ForEachListed(*list, nullptr, 0, [&](vn_Object* object) { inList.push_back(qk_HandleOf(object)); });
        std::sort(inList.begin(), inList.end());
    }
    std::vector<vn_PendingReference> waiting;
    for (vn_PendingReference& pending : pendingReferences)
    {
        if (list && !std::binary_search(inList.begin(), inList.end(), pending.holder))
        {
            waiting.push_back(std::move(pending));
            continue;
        }
        vn_Object* holder = qk_ObjectFromHandle(pending.holder);
        if (!holder || pending.position < 0 || size_t(pending.position) >= holder->children.size()) continue;
        if (holder->children[size_t(pending.position)]) continue;
        // A placeholder elsewhere than a template position is dropped; the position stays empty.
        if (!holder->IsTemplateChild(pending.position)) continue;
        // A name the file gave with a leading '@' was sanitised to '_' when its object was read;
        // names under an External Ref's prefix keep their '@'.
        vn_Object* found = FindObjectByName(pending.name.c_str());
        if (!found && !pending.name.empty() && pending.name[0] == '@')
        {
            std::string lookup = pending.name;
            lookup[0] = '_';
            found = FindObjectByName(lookup.c_str());
        }
        if (!found) continue;
        if (holder->IsSelfOrAncestor(found))
        {
            vn_LogMessage("Scene file: %s cannot take %s, which holds it; the position stays empty",
                          holder->Name(), found->Name());
            continue;
        }
        holder->SetChild(pending.position, found, false, true);
        if (holder->kind == VN_OBJ_REFERENCE && pending.position == 0 && m_readContext &&
            m_readContext->fileVersion < kReferenceMatrixVersion)
            holder->local = holder->local * found->local;
    }
    pendingReferences = std::move(waiting);
}

int CSceneMgr::BuildObjects(std::vector<vn_Object*>* list, vn_Object* parent)
{
    std::vector<vn_Object*>& objectsHere = list ? *list : (parent ? parent->children : objects);
    vn_ScenePlayer& player = qk_ScenePlayer();
    for (size_t i = 0; i < objectsHere.size() && !loadStopped; ++i)
    {
        vn_Object* object = objectsHere[i];
        if (!object || (parent && parent->IsTemplateChild(int(i)))) continue;
        if (!player.UpdateProgressBar(objectsRead, objectsBuilt))
        {
            loadStopped = 1;
            break;
        }
        ++objectsBuilt;
        if (!(object->flags & VN_OF_REBUILD_REQUEST)) BuildObjects(&object->children, object);
        object->RebuildGeometry();
        // A Mesh that no generator could give geometry is shown as what it is, a Group. Without
        // generators nothing has geometry yet, so nothing is converted.
        if (qk_SceneGenerators().GeneratesGeometry() && object->kind == VN_OBJ_MESH && !object->HasStore())
        {
            object->kind = VN_OBJ_GROUP;
            object->params = std::make_unique<vn_ParamList>();
            if (const vn_KindDef* group = ObjectKind(VN_OBJ_GROUP)) group->InitValues(*object->params);
        }
    }
    return objectsBuilt;
}
