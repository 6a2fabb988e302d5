#include "engine/frontend/toolkit/string_id_tree.h"

#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/foundation/exceptions.h"
#include "engine/frontend/toolkit/array_io.h"

namespace orvane2 {
namespace {

constexpr std::uint8_t kBitMask[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
constexpr std::uint64_t kMaxPosition = std::numeric_limits<std::int32_t>::max();

std::string_view UpToNul(std::string_view text) {
    const std::size_t end = text.find('\0');
    return end == std::string_view::npos ? text : text.substr(0, end);
}

// Byte b of a NUL-terminated key; 0 at and past its end.
std::uint8_t ByteAt(std::string_view key, std::uint64_t b) {
    return b < key.size() ? static_cast<std::uint8_t>(key[b]) : 0;
}

void NextBit(std::uint64_t& b, std::uint32_t& t) {
    if (++t == 8) {
        t = 0;
        ++b;
    }
}

}  // namespace

StringIdTree::StringIdTree() { strings_.Add(""); }

void StringIdTree::Clear() {
    nodes_.clear();
    index_.Clear();
    indexed_ = false;
    strings_.Clear();
    strings_.Add("");
}

const char* StringIdTree::GetString(std::uint64_t id) const {
    if (id >= strings_.GetCount()) {
        throw std::out_of_range("StringIdTree::GetString() Id is out of range.");
    }
    return strings_.GetString(id);
}

std::string_view StringIdTree::StringOf(std::uint64_t id) const {
    return std::string_view(strings_.GetString(id));
}

bool StringIdTree::ReadNode(std::uint64_t position, std::int32_t& id, std::int32_t& one,
                            std::int32_t& zero) const {
    if (position == 0 || position + 2 >= nodes_.size()) return false;
    id = nodes_[position];
    one = nodes_[position + 1];
    zero = nodes_[position + 2];
    return true;
}

std::uint64_t StringIdTree::GetId(std::string_view text) const {
    const std::string_view key = UpToNul(text);
    if (indexed_) return index_.Find(strings_, key);
    if (key.empty() || nodes_.empty()) return 0;
    const std::uint64_t count = strings_.GetCount();
    std::uint64_t position = 1;
    std::uint64_t b = 0;
    std::uint32_t t = 0;
    // Every step consumes one key bit and the walk stops at the key's end,
    // so even a damaged stored trie cannot make it loop.
    for (;;) {
        std::int32_t id = 0, one = 0, zero = 0;
        if (!ReadNode(position, id, one, zero)) return 0;
        const bool held = id > 0 && static_cast<std::uint64_t>(id) < count;
        if (t == 0 && ByteAt(key, b) == 0) {
            return held && StringOf(id) == key ? static_cast<std::uint64_t>(id) : 0;
        }
        if (one != 0 || zero != 0) {
            const std::int32_t child = (ByteAt(key, b) & kBitMask[t]) ? one : zero;
            if (child <= 0) return 0;
            position = static_cast<std::uint64_t>(child);
            NextBit(b, t);
            continue;
        }
        return held && StringOf(id) == key ? static_cast<std::uint64_t>(id) : 0;
    }
}

std::uint64_t StringIdTree::Add(std::string_view text) {
    const std::string_view key = UpToNul(text);
    if (key.empty()) return 0;
    if (const std::uint64_t id = GetId(key); id != 0) return id;
    const std::uint64_t id = strings_.GetCount();
    if (id > kMaxPosition || (!indexed_ && !Insert(nodes_, id, key))) {
        throw std::logic_error("StringIdTree::Add() Failed to add string to string ID tree.");
    }
    strings_.Add(key);
    if (indexed_) index_.Insert(strings_, id);
    return id;
}

bool StringIdTree::Insert(std::vector<std::int32_t>& nodes, std::uint64_t new_id,
                          std::string_view new_key) const {
    struct Work {
        std::uint64_t id;
        std::string_view key;  // the new key, or a stored string (not moved meanwhile)
        std::uint64_t position;
        std::uint64_t b;
        std::uint32_t t;
    };
    const std::uint64_t count = new_id;  // the strings already in the trie

    if (nodes.empty()) nodes.push_back(0);
    if (nodes.size() < 4) nodes.resize(4, 0);

    // The child of `position` for `bit`, made at the end of the array when
    // missing. 0 when the array would outgrow its 32-bit positions.
    auto child_for = [&nodes](std::uint64_t position, bool bit) -> std::uint64_t {
        const std::uint64_t slot = position + (bit ? 1 : 2);
        const std::int32_t existing = nodes[slot];
        if (existing != 0) {
            if (existing < 0 || static_cast<std::uint64_t>(existing) + 3 > nodes.size()) return 0;
            return static_cast<std::uint64_t>(existing);
        }
        const std::uint64_t created = nodes.size();
        if (created + 3 > kMaxPosition) return 0;
        nodes[slot] = static_cast<std::int32_t>(created);
        nodes.resize(created + 3, 0);
        return created;
    };

    // Depth first, like the recursive definition: the work pushed last is
    // done first, so an id pushed down settles before the new key follows.
    // In a sound trie the new key walks one node per bit and every id it
    // pushes aside settles in a fresh child at once, so the work is about
    // twice the key's bit count. A damaged trie with cycles could go on
    // pushing ids around; it is refused past a generous bound.
    const std::uint64_t work_limit = 32 * (static_cast<std::uint64_t>(new_key.size()) + 2);
    std::uint64_t work_done = 0;
    std::vector<Work> stack;
    stack.push_back(Work{new_id, new_key, 1, 0, 0});
    while (!stack.empty()) {
        if (++work_done > work_limit) return false;
        const Work work = stack.back();
        stack.pop_back();
        const std::uint64_t n = work.position;
        if (n == 0 || n + 3 > nodes.size()) return false;

        const std::uint8_t key_byte = ByteAt(work.key, work.b);
        const std::int32_t held = nodes[n];
        if (held < 0 || (held > 0 && static_cast<std::uint64_t>(held) >= count)) return false;

        if (work.t != 0 || key_byte != 0) {
            bool pushed = false;
            Work pushed_work{};
            if (held != 0) {
                const std::string_view stored = StringOf(static_cast<std::uint64_t>(held));
                const std::uint8_t stored_byte = ByteAt(stored, work.b);
                if (stored_byte != 0) {
                    const std::uint64_t c = child_for(n, (stored_byte & kBitMask[work.t]) != 0);
                    if (c == 0) return false;
                    pushed_work = Work{static_cast<std::uint64_t>(held), stored, c, work.b, work.t};
                    NextBit(pushed_work.b, pushed_work.t);
                    pushed = true;
                    nodes[n] = 0;
                }
            }
            if (nodes[n] != 0 || nodes[n + 1] != 0 || nodes[n + 2] != 0) {
                const std::uint64_t c = child_for(n, (key_byte & kBitMask[work.t]) != 0);
                if (c == 0) return false;
                Work next{work.id, work.key, c, work.b, work.t};
                NextBit(next.b, next.t);
                stack.push_back(next);
            } else {
                nodes[n] = static_cast<std::int32_t>(work.id);
            }
            if (pushed) stack.push_back(pushed_work);
            continue;
        }

        // The key ends at this byte boundary: it takes this node, and a
        // string held here that goes on moves one bit down.
        if (held != 0) {
            const std::string_view stored = StringOf(static_cast<std::uint64_t>(held));
            const std::uint8_t stored_byte = ByteAt(stored, work.b);
            if (stored_byte == 0) throw std::logic_error("StringIdTree::Add() Unknown error.");
            const std::uint64_t c = child_for(n, (stored_byte & 0x80) != 0);
            if (c == 0) return false;
            stack.push_back(Work{static_cast<std::uint64_t>(held), stored, c, work.b, 1});
        }
        nodes[n] = static_cast<std::int32_t>(work.id);
    }
    return true;
}

IInputStream& StringIdTree::FromStream(IInputStream& stream) {
    Clear();
    try {
        strings_.FromStream(stream);
        const auto count = stream.ReadValue<std::uint32_t>();
        toolkit_io::ReadArray(stream, count, nodes_);
        // Id 0 must stay the empty string: an empty list gets it back, a
        // list that starts with anything else is not ours.
        if (strings_.GetCount() == 0) {
            strings_.Add("");
        } else if (strings_.GetString(0)[0] != '\0') {
            throw StreamException("StringIdTree::FromStream() Invalid format.");
        }
        if (WalksFindEveryString() && index_.Build(strings_)) {
            indexed_ = true;
            std::vector<std::int32_t>().swap(nodes_);
        }
    } catch (...) {
        Clear();
        throw;
    }
    return stream;
}

IOutputStream& StringIdTree::ToStream(IOutputStream& stream) {
    strings_.ToStream(stream);
    std::vector<std::int32_t> built;
    if (indexed_) {
        built = BuildNodes();
        // Only a trie past 32-bit positions cannot be built again.
        if (built.empty()) {
            throw std::overflow_error("Failed to save string ID tree. String ID tree is too large.");
        }
    }
    const std::vector<std::int32_t>& nodes = indexed_ ? built : nodes_;
    if (nodes.size() >= 0xFFFFFFFFull) {
        throw std::overflow_error("Failed to save string ID tree. String ID tree is too large.");
    }
    const auto count = static_cast<std::uint32_t>(nodes.size());
    stream.WriteValue(count);
    toolkit_io::WriteArray(stream, nodes);
    return stream;
}

std::vector<std::int32_t> StringIdTree::GetNodes() const { return indexed_ ? BuildNodes() : nodes_; }

std::vector<std::int32_t> StringIdTree::BuildNodes() const {
    // The strings are distinct and none is empty (the index holds them
    // all), so adding them in id order inserts every one.
    std::vector<std::int32_t> nodes;
    for (std::uint64_t id = 1; id < strings_.GetCount(); ++id) {
        if (!Insert(nodes, id, StringOf(id))) return {};
    }
    return nodes;
}

bool StringIdTree::WalksFindEveryString() const {
    // One depth-first pass over the trie stands for a GetId walk of every
    // string: the walk of string s stops at node N when s's bits spell N's
    // path, s has not ended above N, and N is a leaf or s ends at N's byte
    // boundary; GetId(s) is then N's id if that id's string is s. So every
    // string finds its own id exactly when each node's id is one whose walk
    // stops there, once per string. The pass also asks for the shape Add
    // leaves: children after their parents, an id in every leaf and no stray
    // one, no spare integers. A node reached by two paths would have to
    // hold, or lead to a leaf holding, a string that spells both; so no
    // node is reached twice, and the pass ends within the node count.
    const std::uint64_t count = strings_.GetCount();
    if (nodes_.size() < 4 || count < 2 || nodes_[0] != 0 || (nodes_.size() - 1) % 3 != 0) return false;
    for (std::uint64_t id = 1; id < count; ++id) {
        if (StringOf(id).empty()) return false;
    }
    const std::uint64_t node_count = (nodes_.size() - 1) / 3;
    struct Visit {
        std::uint32_t position;
        std::uint32_t depth;  // bits consumed on the way here; the last was 1
    };
    std::vector<Visit> stack;
    std::string path;  // the bits of the current path, most significant first
    std::uint64_t visited = 0;
    std::uint64_t hits = 0;
    std::uint64_t position = 1;
    std::uint64_t depth = 0;
    bool bit = false;
    for (;;) {
        if (++visited > node_count) return false;
        if (depth > 0) {
            const std::uint64_t byte = (depth - 1) / 8;
            if (path.size() <= byte) path.resize(static_cast<std::size_t>(byte + 1), '\0');
            const auto mask = static_cast<char>(kBitMask[(depth - 1) % 8]);
            path[byte] = static_cast<char>(bit ? (path[byte] | mask) : (path[byte] & ~mask));
        }
        const std::int32_t id = nodes_[position];
        const std::int32_t one = nodes_[position + 1];
        const std::int32_t zero = nodes_[position + 2];
        const bool leaf = one == 0 && zero == 0;
        if (id < 0 || static_cast<std::uint64_t>(id) >= count || (leaf && id == 0)) return false;
        if (id > 0) {
            const std::string_view held = StringOf(static_cast<std::uint64_t>(id));
            const std::uint64_t b = depth / 8;
            const std::uint32_t t = depth % 8;
            const std::uint64_t bits = static_cast<std::uint64_t>(held.size()) * 8;
            const bool spells = bits >= depth && std::memcmp(held.data(), path.data(), b) == 0 &&
                                (t == 0 || ((static_cast<std::uint8_t>(held[b] ^ path[b]) & (0xFF00u >> t)) == 0));
            if (!spells || !(leaf || bits == depth)) return false;
            ++hits;
        }
        for (const std::int32_t child : {one, zero}) {
            if (child != 0 && (child < 0 || static_cast<std::uint64_t>(child) <= position ||
                               static_cast<std::uint64_t>(child) >= nodes_.size() || (child - 1) % 3 != 0)) {
                return false;
            }
        }
        if (depth + 1 > std::numeric_limits<std::uint32_t>::max()) return false;
        if (one != 0) {
            if (zero != 0) stack.push_back(Visit{static_cast<std::uint32_t>(one), static_cast<std::uint32_t>(depth + 1)});
            else {
                position = static_cast<std::uint64_t>(one);
                ++depth;
                bit = true;
                continue;
            }
        }
        if (zero != 0) {
            position = static_cast<std::uint64_t>(zero);
            ++depth;
            bit = false;
            continue;
        }
        if (stack.empty()) break;
        position = stack.back().position;
        depth = stack.back().depth;
        bit = true;
        stack.pop_back();
    }
    return hits == count - 1 && visited == node_count;
}

}  // namespace orvane2
