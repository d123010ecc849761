// The traits columns of the kind tables: the relations between object traits that the drawing,
// picking and tree code rely on when they ask one trait and not the other, the rows the lookups
// index by kind, and the answers outside the tables.
#include <gtest/gtest.h>

#include <cstdint>

#include "foundation/Kinds.h"
#include "scene/KindTable.h"

namespace
{
struct Implication
{
    const char* what;
    uint32_t trait;   // every kind with this trait ...
    uint32_t implied; // ... has this one too
};

// An emitter is updated as a particle system; an array places copies and holds References; what
// places copies keeps the template's offset; a screen or particle object is never frustum-culled;
// helpers and screen objects take no room in the scene box; a shape owner's children are its
// sources, which the deletion search leaves alone.
constexpr Implication kImplications[] = {
    {"emitter -> particles", VN_KT_EMITTER, VN_KT_PARTICLES},
    {"array -> placement", VN_KT_ARRAY, VN_KT_PLACEMENT},
    {"array -> reference holder", VN_KT_ARRAY, VN_KT_REFERENCE_HOLDER},
    {"placement -> template offset", VN_KT_PLACEMENT, VN_KT_TAKES_TEMPLATE_OFFSET},
    {"particles -> no frustum cull", VN_KT_PARTICLES, VN_KT_NO_FRUSTUM_CULL},
    {"screen -> no frustum cull", VN_KT_SCREEN, VN_KT_NO_FRUSTUM_CULL},
    {"helper -> no scene bounds", VN_KT_HELPER, VN_KT_NO_SCENE_BOUNDS},
    {"screen -> no scene bounds", VN_KT_SCREEN, VN_KT_NO_SCENE_BOUNDS},
    {"shape owner -> deletion skips children", VN_KT_SHAPE_OWNER, VN_KT_DELETION_SKIPS_CHILDREN},
    {"particles -> registers as user", VN_KT_PARTICLES, VN_KT_REGISTERS_AS_USER},
};

TEST(KindTraits, TraitsImplyWhatTheirUsersAssume)
{
    for (const Implication& rule : kImplications)
    {
        for (int kind = 0; kind < VN_OBJECT_KIND_COUNT; ++kind)
        {
            if (!qk_KindHas(kind, rule.trait)) continue;
            EXPECT_TRUE(qk_KindHas(kind, rule.implied)) << rule.what << ", kind " << kind;
        }
    }
}

// A Boolean's operands are References to its templates, as an array's copies are, but it draws
// no copies at array places; Path and Random Placement place copies without being arrays.
TEST(KindTraits, ArraysBooleanAndPlacementsAreTold)
{
    EXPECT_TRUE(qk_KindHas(VN_OBJ_BOOLEAN, VN_KT_REFERENCE_HOLDER));
    EXPECT_FALSE(qk_KindHas(VN_OBJ_BOOLEAN, VN_KT_ARRAY));
    EXPECT_FALSE(qk_KindHas(VN_OBJ_BOOLEAN, VN_KT_PLACEMENT));
    for (int kind : {VN_OBJ_POLAR_ARRAY, VN_OBJ_RECT_ARRAY, VN_OBJ_CLUMP_ARRAY})
        EXPECT_TRUE(qk_KindHas(kind, VN_KT_ARRAY | VN_KT_PLACEMENT | VN_KT_REFERENCE_HOLDER)) << kind;
    for (int kind : {VN_OBJ_PATH, VN_OBJ_RANDOM_PLACEMENT})
    {
        EXPECT_TRUE(qk_KindHas(kind, VN_KT_PLACEMENT)) << kind;
        EXPECT_FALSE(qk_KindHas(kind, VN_KT_ARRAY)) << kind;
    }
}

TEST(KindTraits, KindsOutsideTheTableHaveNone)
{
    for (int kind : {-1, VN_OBJECT_KIND_COUNT, 1000})
    {
        EXPECT_FALSE(qk_KindHas(kind, VN_KT_PARTICLES));
        EXPECT_FALSE(qk_KindHas(kind, 0));
    }
    // Every kind has the empty set of traits; a kind with both of two traits answers for both.
    EXPECT_TRUE(qk_KindHas(VN_OBJ_PLANE, 0));
    EXPECT_TRUE(qk_KindHas(VN_OBJ_PARTICLE_SYSTEM, VN_KT_PARTICLES | VN_KT_EMITTER));
    EXPECT_FALSE(qk_KindHas(VN_OBJ_FLOCK, VN_KT_PARTICLES | VN_KT_EMITTER));
}

// The trait lookups index each table by kind: every row stands at its kind's place.
TEST(KindTraits, EveryTableIsIndexedByKind)
{
    for (auto table : {qk_ObjectKindTable(), qk_AlterationKindTable(), qk_BehaviourKindTable()})
        for (size_t i = 0; i < table.size(); ++i)
            EXPECT_EQ(table[i].kind, int(i)) << table[i].name;
    EXPECT_EQ(qk_AlterationKindTable().size(), size_t(VN_ALTERATION_KIND_COUNT));
    EXPECT_EQ(qk_BehaviourKindTable().size(), size_t(VN_BEHAVIOUR_KIND_COUNT));
}

TEST(KindTraits, AlterationAndBehaviourKindsOutsideTheTablesHaveNone)
{
    for (int kind : {-1, VN_ALTERATION_KIND_COUNT, 1000})
        EXPECT_FALSE(qk_AlterationKindHas(kind, 0)) << kind;
    for (int kind : {-1, VN_BEHAVIOUR_KIND_COUNT, 1000})
        EXPECT_FALSE(qk_BehaviourKindHas(kind, 0)) << kind;
    // A behaviour that moves the object itself and marks it moved answers for both.
    EXPECT_TRUE(qk_BehaviourKindHas(VN_BEH_FOLLOW_PATH, VN_BT_KEEPS_TRANSFORM | VN_BT_SETS_MOVED));
    EXPECT_FALSE(qk_BehaviourKindHas(VN_BEH_MOVE, VN_BT_KEEPS_TRANSFORM | VN_BT_SETS_MOVED));
}
} // namespace
