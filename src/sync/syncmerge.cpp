/*
 * Merges three SyncTrees, the base, the local one and the server's, through one Merger whose steps
 * run in a fixed order. unify renames new local records so their ids agree with the server's.
 * decide pairs each id's local, remote and base node into a State with a chosen parent and fate.
 * breakCycles and keepFoldersOfSurvivors then repair the resulting parent graph. build writes
 * merged nodes, children orders and conflict copies into the result tree, and count measures how
 * far each side is from it. The steps share the StateTable, m_next (the highest id handed out) and
 * the conflict list.
 */
#include "sync/syncmerge.h"

#include "store/datafile.h"

#include <algorithm>
#include <unordered_set>

std::string ConflictFolderName()
{
    return "同步冲突";
}

// Both limits are strict: 500 lost is not too many but 501 is. With 500 bookmarks, 100 lost gives
// 500, which is not over 500, while 101 gives 505 and stops. Zero lost never stops, even with a
// total of zero.
bool LosesTooMany(std::size_t lost, std::size_t total)
{
    return lost > 500 || (lost > 0 && lost * 5 > total);
}

namespace {

using Id = std::uint64_t;

// Used by changedSinceBase and count, so a side whose file carried no remark never shows a remark
// change.
bool sameRemark(const std::optional<std::string> &a, const std::optional<std::string> &b)
{
    // An unknown remark is taken as unchanged.
    return !a || !b || *a == *b;
}

// Whether `node` differs from its base version in what it holds or where.
bool changedSinceBase(const SyncNode &node, const SyncNode &base)
{
    // Only parent and title count for a folder; its children and their order do not. A folder
    // whose contents changed can therefore still be Deletable, until keepFoldersOfSurvivors
    // revives it for a survivor inside.
    if (node.parent != base.parent || node.title != base.title)
        return true;
    return !node.isFolder() && (node.address != base.address || !sameRemark(node.remark, base.remark));
}

// Three-way choice of one field; `conflict` is set when both sides changed
// it differently (the local value wins). Without a base an empty value
// yields to the other side's.
std::string mergeField(const std::string *base, const std::string &local, const std::string &remote, bool &conflict)
{
    // For example, base "a", local "a", remote "b" gives "b", while base "a", local "c", remote
    // "b" gives "c" and sets conflict. The flag is only ever set, never cleared, so one flag can
    // gather several fields.
    if (local == remote)
        return local;
    if (!base) {
        if (local.empty())
            return remote;
        if (remote.empty())
            return local;
        conflict = true;
        return local;
    }
    if (*base == local)
        return remote;
    if (*base == remote)
        return local;
    conflict = true;
    return local;
}

// The order of a folder's children, as the side left them, changed since
// the base: the records both hold stand in another order.
bool reordered(const std::vector<Id> &children, const SyncNode *baseFolder)
{
    // Records absent from the base are skipped, so additions alone never count as a reorder. Base
    // [1,2,3] with children [3,9,1] gives positions 2 then 0, a fall, hence true; [1,9,3] gives 0
    // then 2, hence false.
    if (!baseFolder || baseFolder->children.empty())
        return false;
    IdIndex position;
    position.reserve(baseFolder->children.size());
    for (std::size_t i = 0; i < baseFolder->children.size(); ++i)
        position.set(baseFolder->children[i], static_cast<std::uint32_t>(i));
    std::uint32_t last = 0;
    bool first = true;
    for (Id child : children) {
        const std::uint32_t at = position.find(child);
        if (at == IdIndex::kNone)
            continue;
        if (!first && at < last)
            return true;
        last = at;
        first = false;
    }
    return false;
}

class Merger {
public:
    Merger(const SyncTree *base, const SyncTree &local, const SyncTree &remote)
        : m_base(base), m_local(&local), m_remote(remote)
    {
        // Ids from fresh() start above every id of all three trees, so a new record, conflict
        // folder or conflict copy can clash with none.
        m_next = std::max({base ? base->highestId() : 0, local.highestId(), remote.highestId()});
    }

    SyncMergeResult run()
    {
        // Each step reads what the one before left: decide pairs records by the ids unify settled,
        // and build needs the parents and fates the three steps before it fixed.
        unify();
        decide();
        breakCycles();
        keepFoldersOfSurvivors();
        build();
        count();
        // A depth beyond the limit is only reported; the tree is returned as merged.
        m_result.tooDeep = m_result.tree.folderDepth() > kMaxFolderDepth;
        return std::move(m_result);
    }

private:
    enum class Fate { Alive, Deletable };
    struct State {
        Id id = 0;
        const SyncNode *local = nullptr;
        const SyncNode *remote = nullptr;
        const SyncNode *base = nullptr;
        // The parent chosen for the merged tree; decide sets it for every state.
        Id parent = kSyncRootId;
        // Deletable marks a record one side deleted and the other left as it was in the base;
        // keepFoldersOfSurvivors can make it Alive again.
        Fate fate = Fate::Alive;
    };

    Id fresh() { return ++m_next; }

    const SyncNode *baseNode(Id id) const { return m_base ? m_base->find(id) : nullptr; }

    // Builds the key for records created on both sides: parent id, a kind mark, the title and, for
    // a bookmark, the address, separated by \x01. The literal is split after "\x01" because a hex
    // escape would otherwise swallow the F or B that follows.
    static std::string twinKey(Id parent, const SyncNode &node)
    {
        std::string key = std::to_string(parent);
        key += node.isFolder() ? "\x01" "F" : "\x01" "B";
        key += node.title;
        if (!node.isFolder()) {
            key += '\x01';
            key += node.address;
        }
        return key;
    }

    // Local ids as the merged tree names them: records created on both sides
    // take the server's id, a new local id the server uses otherwise a new one.
    void unify()
    {
        auto &rekeys = m_result.localRekeys;
        auto mapped = [&rekeys](Id id) {
            const auto it = rekeys.find(id);
            return it == rekeys.end() ? id : it->second;
        };
        auto newOnServer = [this](const SyncNode &node) { return !baseNode(node.id); };
        std::unordered_map<std::string, std::vector<Id>> twins;
        bool twinsMade = false;
        std::unordered_set<Id> taken;
        m_local->walk([&](const SyncNode &node) {
            // A record the base knows keeps its id, unless the server's record under that id is
            // now of another kind and so is a different record.
            if (baseNode(node.id)) {
                const SyncNode *remote = m_remote.find(node.id);
                if (remote && remote->kind != node.kind)
                    rekeys[node.id] = fresh();
                return;
            }
            // The parent goes through the rekeys made so far, so the twin key uses the parent's
            // merged id.
            const Id parent = mapped(node.parent);
            const SyncNode *same = m_remote.find(node.id);
            // The server's record of the same id is this one when it is of
            // the same kind and kept its name (a folder) or its address, or
            // its place and title (a bookmark) (the base may be older than the sync that brought it,
            // when an upload of this machine was replaced); another one
            // only when both sides gave out the same new id.
            const bool sameRecord =
                same && same->kind == node.kind
                && (node.isFolder() ? same->title == node.title
                                    : same->address == node.address
                                          || (same->title == node.title && same->parent == parent));
            // taken keeps one server record from being claimed by two local ones.
            if (sameRecord && newOnServer(*same) && !taken.count(node.id)) {
                taken.insert(node.id);
                return;
            }
            // The index of the server's new records by twin key is built once, and only when some
            // local record is not matched by its own id.
            if (!twinsMade) {
                m_remote.walk([&](const SyncNode &r) {
                    if (newOnServer(r))
                        twins[twinKey(r.parent, r)].push_back(r.id);
                });
                twinsMade = true;
            }
            const auto found = twins.find(twinKey(parent, node));
            if (found != twins.end()) {
                // The first twin not yet claimed takes this record; a twin with the same id needs
                // no rekey.
                for (Id twin : found->second) {
                    if (taken.insert(twin).second) {
                        if (twin != node.id)
                            rekeys[node.id] = twin;
                        return;
                    }
                }
            }
            // With no twin, a server record under the same id is another record, so this one takes
            // a fresh id. When the server has no such id, the local id stays.
            if (same)
                rekeys[node.id] = fresh();
        });
        // Without rekeys, m_local stays the caller's tree and no copy is made.
        if (rekeys.empty())
            return;
        // The local tree under the merged tree's ids.
        m_rekeyedLocal.reserve(m_local->size());
        m_local->walk([&](const SyncNode &node) {
            SyncNode copy = node;
            copy.id = mapped(node.id);
            copy.parent = mapped(node.parent);
            for (Id &child : copy.children)
                child = mapped(child);
            m_rekeyedLocal.put(std::move(copy));
        });
        // The root's children are set anew from the original root's list through mapped, keeping
        // their order.
        SyncNode &root = *m_rekeyedLocal.find(kSyncRootId);
        root.children = m_local->root().children;
        for (Id &child : root.children)
            child = mapped(child);
        m_rekeyedLocal.raiseHighestId(m_local->highestId());
        // From here on, every step sees the local tree under merged ids.
        m_local = &m_rekeyedLocal;
    }

    void decide()
    {
        // States are created for local records first, then for those only the server holds. A
        // record only the base holds was deleted on both sides, gets no state and drops out.
        m_states.reserve(m_local->size() + m_remote.size());
        for (const SyncNode &node : m_local->nodes()) {
            if (node.id != kSyncRootId)
                m_states[node.id].local = &node;
        }
        for (const SyncNode &node : m_remote.nodes()) {
            if (node.id != kSyncRootId)
                m_states[node.id].remote = &node;
        }
        for (State &state : m_states) {
            state.base = baseNode(state.id);
            const SyncNode *l = state.local;
            const SyncNode *r = state.remote;
            const SyncNode *b = state.base;
            // When both sides hold the record, the local parent wins unless only the server moved
            // it. With base parent 5: local 5 and remote 7 give 7; local 6 and remote 7 give 6.
            // Without a base, the local parent wins.
            if (l && r) {
                if (l->parent == r->parent || !b || b->parent == r->parent)
                    state.parent = l->parent;
                else if (b->parent == l->parent)
                    state.parent = r->parent;
                else
                    state.parent = l->parent;
            } else {
                // When one side lacks it, a record with no base was created on the other side and
                // stays. One the base knows was deleted there, and stays only if the other side
                // changed it since the base.
                const SyncNode *kept = l ? l : r;
                state.parent = kept->parent;
                if (b && !changedSinceBase(*kept, *b))
                    state.fate = Fate::Deletable;
            }
        }
        // A parent that is no folder of the merge (damaged input) yields to
        // the other side's, or to the root.
        for (State &state : m_states) {
            // A parent must be a folder of the merge, and only a folder may sit at the root. The
            // other side's parent is tried next: the local one if it differs from the choice,
            // otherwise the server's.
            if (!validParent(state.parent, state)) {
                const SyncNode *other = state.local && state.local->parent != state.parent ? state.local : state.remote;
                state.parent = other && validParent(other->parent, state) ? other->parent : fallbackParent(state);
            }
        }
    }

    bool validParent(Id parent, const State &state) const
    {
        if (parent == kSyncRootId)
            return state.local ? state.local->isFolder() : state.remote->isFolder();
        const State *found = m_states.find(parent);
        if (!found)
            return false;
        const SyncNode *node = found->local ? found->local : found->remote;
        return node->isFolder();
    }

    // A folder falls back to the root and a bookmark to the conflict folder, which may be created
    // here.
    Id fallbackParent(const State &state)
    {
        const SyncNode *node = state.local ? state.local : state.remote;
        return node->isFolder() ? kSyncRootId : conflictFolder();
    }

    // A move on each side can make a folder its own ancestor; the local
    // place wins until no cycle is left.
    void breakCycles()
    {
        // By state: 1 on the path being walked, 2 reaches the root.
        std::vector<std::uint8_t> marks(m_states.size(), 0);
        // Marks are indexed by the StateTable's position of an id.
        auto mark = [&](Id id) -> std::uint8_t & { return marks[m_states.indexOf(id)]; };
        std::vector<Id> path;
        for (State &entry : m_states) {
            path.clear();
            Id id = entry.id;
            // The walk stops at the root, at a new conflict folder, at a record known to reach the
            // root (2) or at one already on this path (1).
            while (inMerge(id) && mark(id) == 0) {
                mark(id) = 1;
                path.push_back(id);
                id = m_states.at(id).parent;
            }
            if (inMerge(id) && mark(id) == 1) {
                // `id` starts a cycle: move one of its folders to its other side's place.
                std::vector<Id> cycle;
                Id at = id;
                do {
                    cycle.push_back(at);
                    at = m_states.at(at).parent;
                } while (at != id);
                rehang(cycle);
                // The path's marks go back to 0, since the rehang may have changed where those
                // records lead.
                for (Id walked : path)
                    mark(walked) = 0;
                // Walk this start again from scratch.
                path.clear();
                id = entry.id;
                std::unordered_set<Id> seen;
                // The second walk uses its own seen set, because the marks were cleared.
                while (inMerge(id) && seen.insert(id).second)
                    id = m_states.at(id).parent;
                if (inMerge(id)) {
                    // Still a cycle: hang the start at the root.
                    m_states.at(entry.id).parent = kSyncRootId;
                }
                continue;
            }
            // No cycle was found, so everything on the path reaches the root and later walks can
            // stop there.
            for (Id walked : path)
                mark(walked) = 2;
        }
    }

    // A record of either side (the root and a new conflict folder are not).
    bool inMerge(Id id) const { return id != kSyncRootId && m_states.count(id); }

    // Undoes one move in the cycle. First, a record not at its local parent goes back to it;
    // otherwise one not at the server's parent goes there; otherwise the first record goes to the
    // root. breakCycles checks the result again.
    void rehang(const std::vector<Id> &cycle)
    {
        for (Id id : cycle) {
            State &state = m_states.at(id);
            if (state.local && state.parent != state.local->parent) {
                state.parent = state.local->parent;
                return;
            }
        }
        for (Id id : cycle) {
            State &state = m_states.at(id);
            if (state.remote && state.parent != state.remote->parent) {
                state.parent = state.remote->parent;
                return;
            }
        }
        m_states.at(cycle.front()).parent = kSyncRootId;
    }

    void keepFoldersOfSurvivors()
    {
        // Every surviving record revives each Deletable folder above it, stopping at the first
        // Alive one, whose own chain is handled when that record is visited. Since cycles are
        // already broken, each climb ends.
        for (const State &entry : m_states) {
            if (entry.fate != Fate::Alive)
                continue;
            Id parent = entry.parent;
            while (inMerge(parent)) {
                State &state = m_states.at(parent);
                if (state.fate == Fate::Alive)
                    break;
                state.fate = Fate::Alive;
                parent = state.parent;
            }
        }
    }

    bool alive(Id id) const
    {
        const State *state = m_states.find(id);
        return state && state->fate == Fate::Alive;
    }

    SyncNode mergedNode(Id id, const State &state)
    {
        const SyncNode *l = state.local;
        const SyncNode *r = state.remote;
        const SyncNode *b = state.base;
        SyncNode node;
        node.id = id;
        node.parent = state.parent;
        node.kind = (l ? l : r)->kind;
        // With one side only, its texts are taken whole. A missing remark falls back to the
        // base's, then to empty, and a folder never keeps one.
        if (!l || !r) {
            const SyncNode &kept = l ? *l : *r;
            node.title = kept.title;
            node.address = kept.address;
            node.remark = kept.remark ? kept.remark : (b && b->remark ? b->remark : std::string());
            if (node.isFolder())
                node.remark.reset();
            return node;
        }
        bool conflict = false;
        node.title = mergeField(b ? &b->title : nullptr, l->title, r->title, conflict);
        if (id == kRootItemsId)
            conflict = false;  // its name is the book's alone
        if (node.isFolder()) {
            // A folder's conflict is stored with the server's node so that addConflictCopies can
            // copy it.
            if (conflict)
                m_conflicts.push_back({id, r});
            return node;
        }
        // The same flag gathers title, address and remark, so a record in conflict on several
        // fields yields one copy.
        node.address = mergeField(b ? &b->address : nullptr, l->address, r->address, conflict);
        const std::string localRemark = l->remark.value_or(std::string());
        const std::optional<std::string> &baseRemark = b ? b->remark : std::nullopt;
        // A remark the server did not carry counts as the base's, or as the local one when there
        // is no base, so a missing remark never makes a conflict by itself.
        const std::string remoteRemark = r->remark ? *r->remark : baseRemark ? *baseRemark : localRemark;
        node.remark = mergeField(baseRemark ? &*baseRemark : nullptr, localRemark, remoteRemark, conflict);
        if (conflict)
            m_conflicts.push_back({id, r});
        return node;
    }

    // The children of a merged folder in order: the order of the side that
    // reordered them (local when both did, else the server's), with what
    // the other side holds alone placed after the record it follows there.
    std::vector<Id> mergedChildren(Id folder)
    {
        // Lists one side's children of this folder that survive and whose chosen parent is this
        // folder; records the merge placed elsewhere are left out.
        auto kept = [&](const SyncTree &tree) {
            std::vector<Id> list;
            if (const SyncNode *node = tree.find(folder); node && node->isFolder()) {
                for (Id child : node->children) {
                    if (alive(child) && m_states.at(child).parent == folder)
                        list.push_back(child);
                }
            }
            return list;
        };
        const SyncNode *local = m_local->find(folder);
        // Only the local side is checked, so the server's order wins unless the local side
        // reordered.
        const bool localFirst = local && reordered(local->children, baseNode(folder));
        const std::vector<Id> l = kept(*m_local);
        const std::vector<Id> r = kept(m_remote);
        const std::vector<Id> &primary = localFirst ? l : r;
        const std::vector<Id> &secondary = localFirst ? r : l;
        if (secondary.empty())
            return primary;
        IdIndex inPrimary;
        inPrimary.reserve(primary.size());
        for (Id child : primary)
            inPrimary.set(child, 0);
        std::unordered_map<Id, std::vector<Id>> after;  // key kSyncRootId: before the first
        Id anchor = kSyncRootId;
        // For example, primary [A,B] and secondary [X,A,Y,B,Z] give after {root: [X], A: [Y], B:
        // [Z]} and the order [X,A,Y,B,Z].
        for (Id child : secondary) {
            if (inPrimary.contains(child))
                anchor = child;
            else
                after[anchor].push_back(child);
        }
        if (after.empty())
            return primary;
        std::vector<Id> order;
        order.reserve(primary.size() + secondary.size());
        auto placeAfter = [&](Id at) {
            const auto it = after.find(at);
            if (it != after.end())
                order.insert(order.end(), it->second.begin(), it->second.end());
        };
        placeAfter(kSyncRootId);
        for (Id child : primary) {
            order.push_back(child);
            placeAfter(child);
        }
        return order;
    }

    Id conflictFolder()
    {
        // Chosen once per merge and reused: first a surviving local root folder of that name,
        // otherwise a new id whose folder build adds.
        if (m_conflictFolder)
            return m_conflictFolder;
        const std::string name = ConflictFolderName();
        for (Id id : m_local->root().children) {
            const SyncNode *node = m_local->find(id);
            if (node->isFolder() && node->title == name && alive(id)) {
                m_conflictFolder = id;
                return id;
            }
        }
        m_conflictFolder = fresh();
        m_newConflictFolder = true;
        return m_conflictFolder;
    }

    void build()
    {
        SyncTree &tree = m_result.tree;
        tree.reserve(m_states.size() + 8);
        for (const State &state : m_states) {
            if (state.fate == Fate::Alive)
                tree.put(mergedNode(state.id, state));
        }
        // The root comes first, then every surviving folder, each given its merged children.
        std::vector<Id> folders{kSyncRootId};
        for (const State &state : m_states) {
            if (state.fate == Fate::Alive && (state.local ? state.local : state.remote)->isFolder())
                folders.push_back(state.id);
        }
        // placed counts the entries put into children lists.
        std::size_t placed = 0;
        for (Id folder : folders) {
            SyncNode &node = *tree.find(folder);
            node.children = mergedChildren(folder);
            placed += node.children.size();
        }
        // A conflict needs the folder even when no parent fell back to it.
        if (!m_conflicts.empty())
            conflictFolder();
        if (m_newConflictFolder) {
            SyncNode node;
            node.id = m_conflictFolder;
            node.parent = kSyncRootId;
            node.title = ConflictFolderName();
            tree.add(std::move(node));
            ++placed;
        }
        // Each record except the root should sit in exactly one children list, so a shortfall
        // means some were placed by nobody. An example is bookmarks that fell back to a new
        // conflict folder, which has no state and so no mergedChildren.
        if (placed + 1 != tree.size())
            placeTheRest();
        // Conflict copies are added after this check, each with a fresh id.
        addConflictCopies();
        // The tree's highest id covers every fresh id given out here, so later ids stay new.
        tree.raiseHighestId(m_next);
    }

    // Records whose folder holds them on neither side (a cycle broken at the
    // root, a damaged file) go at the end of their folder.
    void placeTheRest()
    {
        SyncTree &tree = m_result.tree;
        std::unordered_set<Id> placed;
        placed.reserve(tree.size());
        for (const SyncNode &node : tree.nodes())
            placed.insert(node.children.begin(), node.children.end());
        std::vector<Id> rest;
        for (const SyncNode &node : tree.nodes()) {
            if (node.id != kSyncRootId && !placed.count(node.id))
                rest.push_back(node.id);
        }
        // Sorting by id gives the unplaced records a fixed order.
        std::sort(rest.begin(), rest.end());
        for (Id id : rest)
            tree.find(tree.find(id)->parent)->children.push_back(id);
    }

    void addConflictCopies()
    {
        if (m_conflicts.empty())
            return;
        SyncTree &tree = m_result.tree;
        const Id folder = m_conflictFolder;
        // Each conflicting record gets one copy of the server's version under a fresh id, while
        // the merged record keeps the local values.
        for (const auto &[id, remote] : m_conflicts) {
            SyncNode copy;
            copy.id = fresh();
            copy.parent = folder;
            copy.kind = remote->kind;
            copy.title = remote->title;
            if (!remote->isFolder()) {
                const SyncNode *b = baseNode(id);
                copy.address = remote->address;
                copy.remark = remote->remark ? remote->remark : b && b->remark ? b->remark : std::string();
            }
            tree.add(std::move(copy));
        }
        m_result.conflicts = m_conflicts.size();
    }

    // How far each side is from the merged tree.
    void count()
    {
        const SyncTree &tree = m_result.tree;
        // Mirrors changedSinceBase, so the distance is measured the same way a change is judged.
        auto differs = [](const SyncNode &a, const SyncNode &b) {
            return a.parent != b.parent || a.title != b.title
                   || (!a.isFolder() && (a.address != b.address || !sameRemark(a.remark, b.remark)));
        };
        // Each record of the side that is missing from the merged tree is one change, and a lost
        // one if it is a bookmark; each differing record is one change. Each merged record the
        // side lacks, conflict folder and copies included, adds one more.
        auto distance = [&](const SyncTree &side, std::size_t &lost, std::size_t &replaced, std::size_t &changes) {
            for (const SyncNode &node : side.nodes()) {
                if (node.id == kSyncRootId)
                    continue;
                const SyncNode *merged = tree.find(node.id);
                if (!merged) {
                    ++changes;
                    lost += !node.isFolder();
                } else if (differs(node, *merged)) {
                    ++changes;
                    // A new title and a new address: another bookmark in its place.
                    replaced += !node.isFolder() && node.title != merged->title && node.address != merged->address;
                }
            }
            for (const SyncNode &node : tree.nodes())
                changes += !side.contains(node.id);
        };
        // m_local is the rekeyed tree when unify made one, so records renamed to the server's id
        // count neither as lost nor as added.
        distance(*m_local, m_result.localLost, m_result.localReplaced, m_result.localChanges);
        distance(m_remote, m_result.remoteLost, m_result.remoteReplaced, m_result.remoteChanges);
        m_result.localBookmarks = m_local->bookmarkCount();
        m_result.remoteBookmarks = m_remote.bookmarkCount();
    }

    const SyncTree *m_base;
    const SyncTree *m_local;
    const SyncTree &m_remote;
    SyncTree m_rekeyedLocal;
    Id m_next = 0;
    // The states by id, in a vector.
    class StateTable {
    public:
        void reserve(std::size_t n)
        {
            m_states.reserve(n);
            m_index.reserve(n);
        }
        // Returns the state for the id, appending a new one that carries the id when it is not yet
        // known.
        State &operator[](Id id)
        {
            const std::uint32_t at = m_index.find(id);
            if (at != IdIndex::kNone)
                return m_states[at];
            m_index.set(id, static_cast<std::uint32_t>(m_states.size()));
            m_states.emplace_back();
            m_states.back().id = id;
            return m_states.back();
        }
        State &at(Id id) { return m_states[m_index.find(id)]; }
        const State *find(Id id) const
        {
            const std::uint32_t at = m_index.find(id);
            return at == IdIndex::kNone ? nullptr : &m_states[at];
        }
        bool count(Id id) const { return m_index.contains(id); }
        std::uint32_t indexOf(Id id) const { return m_index.find(id); }
        std::size_t size() const { return m_states.size(); }
        std::vector<State>::iterator begin() { return m_states.begin(); }
        std::vector<State>::iterator end() { return m_states.end(); }
        std::vector<State>::const_iterator begin() const { return m_states.begin(); }
        std::vector<State>::const_iterator end() const { return m_states.end(); }

    private:
        std::vector<State> m_states;
        IdIndex m_index;
    };
    StateTable m_states;
    // Pairs of a conflicting record's id and the server's node to copy.
    std::vector<std::pair<Id, const SyncNode *>> m_conflicts;
    // Stays 0 until conflictFolder first runs.
    Id m_conflictFolder = 0;
    bool m_newConflictFolder = false;
    SyncMergeResult m_result;
};

}  // namespace

// A Merger is built for each call, and run moves its result out.
SyncMergeResult MergeSyncTrees(const SyncTree *base, const SyncTree &local, const SyncTree &remote)
{
    return Merger(base, local, remote).run();
}
