/*
 * Loads the dictionaries and, for one position of a sentence, builds the linked list of candidate
 * nodes that start there. Opening borrows the system dictionary from a process-wide counted
 * registry, compiles user dictionaries in memory and stores the unknown-word tokens of each
 * character category under the category's index. Lookup only reads that state: it skips blanks,
 * adds dictionary matches, then adds unknown words by category, taking each node from the caller's
 * allocator. A constrained lookup also filters nodes against the lattice. A successful open must
 * come before any lookup, and closing returns the borrowed shares and drops the pointers that
 * lookup relies on.
 */
#include "engine/frontend/mecab/tokenizer.h"

#include <algorithm>
#include <cstring>

#include "engine/frontend/mecab/check_message.h"
#include "engine/frontend/mecab/dictionary_compiler.h"
#include "engine/frontend/mecab/mecab.h"
#include "engine/frontend/mecab/param.h"
#include "engine/frontend/mecab/utils.h"

namespace orvane2::open_jtalk::MeCab {

namespace {

// Node lengths are stored in 16 bits, and 65535 is the largest value they hold, so a lookup never
// spans more than this.
constexpr std::size_t kMaxLookupBytes = 65535;
constexpr std::size_t kUserDicBuffer = 8192;
constexpr std::size_t kConstraintBuffer = 8192;
constexpr std::size_t kConstraintFields = 64;

// Skips characters while each shares a category with the one before it
// (the first compared with `c`); returns where that stops.
// With `limit`, stops after that many characters (then *clen > limit
// tells that the run goes on).
const char* SeekToOtherType(const CharProperty& property, const char* begin, const char* end, CharInfo c,
                            CharInfo* fail, std::size_t* mblen, std::size_t* clen,
                            std::size_t limit = static_cast<std::size_t>(-1)) {
    const char* p = begin;
    *clen = 0;
    // The count may pass the limit by one, which is how a caller learns that the run was cut. With
    // a limit of 24, a run of 30 characters returns after 25 with *clen at 25, while a run of
    // exactly 24 returns 24.
    while (p < end && *clen <= limit) {
        *fail = property.getCharInfo(p, end, mblen);
        // On this exit *fail and *mblen describe the character that broke the run, not the last
        // one skipped. lookupImpl relies on that to get the category and byte length of the first
        // character of the word.
        if (!fail->isKindOf(c)) return p;
        p += *mblen;
        ++*clen;
        // Comparing neighbours lets a run drift: characters of categories {A}, {A, B} and {B} form
        // one run although the first and last share nothing.
        c = *fail;
    }
    return p;
}

// Does the node fit the lattice's boundary and feature constraints?
bool IsValidNode(const Lattice& lattice, const mecab_node_t* node) {
    const char* sentence = lattice.sentenceText();
    // real_length includes the blanks before the word and length does not. For blanks at offsets
    // 10 and 11 and a 6-byte word at 12, length is 6 and real_length 8, so stop is 18 and start is
    // 10, the position the lookup began from.
    const std::size_t stop = static_cast<std::size_t>(node->surface + node->length - sentence);
    const std::size_t start = stop - node->real_length;
    if (lattice.boundaryAt(stop) == MECAB_INSIDE_TOKEN) return false;
    const char* constraint = lattice.featureAt(start);
    if (constraint == nullptr) return true;
    // A feature constraint names one whole token, so the node must begin and end exactly on token
    // boundaries. Without a constraint, only an end inside a token is refused.
    if (lattice.boundaryAt(start) != MECAB_TOKEN_BOUNDARY || lattice.boundaryAt(stop) != MECAB_TOKEN_BOUNDARY)
        return false;
    if (std::strcmp(constraint, "*") == 0) return true;
    // The columns are split inside writable copies, leaving the constraint and the node's feature
    // untouched. Copying one byte less than the buffer keeps the final zero, so longer texts are
    // compared only up to 8191 bytes.
    std::vector<char> a(kConstraintBuffer, '\0');
    std::vector<char> b(kConstraintBuffer, '\0');
    std::strncpy(a.data(), constraint, kConstraintBuffer - 1);
    std::strncpy(b.data(), node->feature, kConstraintBuffer - 1);
    char* fa[kConstraintFields];
    char* fb[kConstraintFields];
    const std::size_t na = tokenizeCSV(a.data(), fa, kConstraintFields);
    const std::size_t nb = tokenizeCSV(b.data(), fb, kConstraintFields);
    // Only columns present on both sides are compared. The constraint "noun,*" accepts
    // "noun,general,x": the first column is equal, the second is a wildcard and the third is not
    // looked at.
    const std::size_t n = std::min(na, nb);
    for (std::size_t i = 0; i < n; ++i)
        if (std::strcmp(fa[i], "*") != 0 && std::strcmp(fa[i], fb[i]) != 0) return false;
    return true;
}

}  // namespace

// ---- dictionary manager ----

template <typename N, typename P>
Tokenizer<N, P>::DictionaryManager::~DictionaryManager() {
    // Entries are deleted whatever their count, so the manager has to outlive every holder.
    // Tokenizers ensure this by keeping manager_ until their shares are returned.
    for (Entry& e : entries_) delete e.dictionary;
}

template <typename N, typename P>
Dictionary* Tokenizer<N, P>::DictionaryManager::GetDictionary(const std::string& path, std::string* error) {
    if (path.empty()) return nullptr;
    // The lock stays held while the file is loaded, so two threads asking for the same dictionary
    // cannot both load it. The second waits and then finds the entry.
    MutexLocker lock(lock_);
    platform::FileStamp stamp;
    // The stamp is read before the file is opened. If the file is replaced in between, the entry
    // carries the older stamp, so a later request does not match it and opens the file again.
    const bool stamped = platform::GetFileStamp(path, stamp);
    if (stamped) {
        for (Entry& e : entries_) {
            if (e.path == path && e.stamp == stamp) {
                ++e.count;
                return e.dictionary;
            }
        }
    }
    auto dic = std::make_unique<Dictionary>();
    // Without a stamp the entry could not be matched later, so such a dictionary is not
    // registered. The unique_ptr frees it on this path.
    if (!dic->open(path) || !stamped) {
        if (error != nullptr) *error = dic->what();
        return nullptr;
    }
    // Ownership passes to the entry, and the count starts at 1 for the caller's share.
    entries_.push_back(Entry{path, stamp, dic.release(), 1});
    return entries_.back().dictionary;
}

template <typename N, typename P>
void Tokenizer<N, P>::DictionaryManager::GiveBack(Dictionary* dic) {
    MutexLocker lock(lock_);
    // The search goes by pointer because one path can have several entries with different stamps.
    // A pointer that is not registered is ignored.
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->dictionary != dic) continue;
        // The test sees the count before the decrement: 1 means the last share is gone and the
        // dictionary is deleted, while 2 becomes 1 and the entry stays. Returning right after the
        // erase matters, as it invalidates the iterator.
        if (it->count-- == 1) {
            delete it->dictionary;
            entries_.erase(it);
        }
        return;
    }
}

template <typename N, typename P>
std::int64_t Tokenizer<N, P>::DictionaryManager::CountOf(const std::string& path) {
    platform::FileStamp stamp;
    // The path is stamped afresh, so after a file has been replaced the result is 0 even while
    // holders still keep the older entry alive.
    if (!platform::GetFileStamp(path, stamp)) return 0;
    MutexLocker lock(lock_);
    for (const Entry& e : entries_)
        if (e.path == path && e.stamp == stamp) return e.count;
    return 0;
}

template <typename N, typename P>
std::size_t Tokenizer<N, P>::DictionaryManager::EntryCount() {
    MutexLocker lock(lock_);
    return entries_.size();
}

template <typename N, typename P>
Tokenizer<N, P>::DictionaryManagerWrapper::DictionaryManagerWrapper() {
    pointer_.Reset(new DictionaryManager());
}

template <typename N, typename P>
typename Tokenizer<N, P>::DictionaryManagerWrapper& Tokenizer<N, P>::DictionaryManagerWrapper::GetInstance() {
    // A function-local static is built once, on first use, even when several threads arrive
    // together.
    static DictionaryManagerWrapper instance;
    return instance;
}

// ---- open and close ----

template <typename N, typename P>
void Tokenizer<N, P>::close() {
    // Shares go back while manager_ is still held, since dropping it first would lose the way to
    // return them. With nothing opened, both the pointer and the list are empty and this does
    // nothing.
    if (manager_.get() != nullptr)
        for (Dictionary* d : shared_) manager_->GiveBack(d);
    shared_.clear();
    user_.clear();
    manager_.Reset(nullptr);
    dic_.clear();
    unk_tokens_.clear();
    dictionary_info_ = nullptr;
    property_.close();
}

template <typename N, typename P>
bool Tokenizer<N, P>::open(const Param& param) {
    // Closing first lets a tokenizer be opened again, and also clears what a failed attempt left
    // behind. A failure below returns with partial state and the reason in what_.
    close();
    what_.clear();
    const std::string prefix = param.get_string("dicdir");
    if (!unkdic_.open(create_filename(prefix, "unk.dic"))) {
        what_ =
            MECAB_CHECK_TEXT("unkdic_.open(create_filename (prefix, UNK_DIC_FILE).c_str())", unkdic_.what());
        return false;
    }
    if (!property_.open(param)) {
        what_ = MECAB_CHECK_TEXT("property_.open(param)", property_.what());
        return false;
    }
    manager_ = DictionaryManagerWrapper::GetInstance().pointer();
    std::string reason;
    Dictionary* sysdic = manager_->GetDictionary(create_filename(prefix, "sys.dic"), &reason);
    if (sysdic == nullptr) {
        what_ = MECAB_CHECK_TEXT("NULL != sysdic", reason);
        return false;
    }
    // The share is recorded before the type check, so close can return it whichever later step
    // fails.
    shared_.push_back(sysdic);
    if (sysdic->type() != 0) {
        what_ = MECAB_CHECK_TEXT("sysdic->type() == 0", "not a system dictionary: " + prefix);
        return false;
    }
    property_.set_charset(sysdic->charset());
    dic_.push_back(sysdic);

    const std::string userdic = param.get_string("userdic");
    if (!userdic.empty()) {
        const std::string type = param.get_string("userdic-type");
        std::vector<std::string> entries;
        // With type "f" userdic is a comma-separated list of files, each compiled into its own
        // dictionary. With any other type the whole text is a single entry, commas included.
        if (type == "f") {
            std::vector<char> buf(kUserDicBuffer, '\0');
            std::memcpy(buf.data(), userdic.data(), std::min(userdic.size(), kUserDicBuffer - 1));
            // As many columns as buffer bytes are always enough: 8191 bytes of text hold at most
            // 8191 commas, which separate 8192 columns.
            std::vector<char*> cols(kUserDicBuffer);
            const std::size_t n = tokenizeCSV(buf.data(), cols.data(), cols.size());
            for (std::size_t i = 0; i < n; ++i) entries.emplace_back(cols[i]);
        } else {
            entries.push_back(userdic);
        }
        for (const std::string& entry : entries) {
            auto d = std::make_unique<Dictionary>();
            auto image = std::make_unique<DictionaryImage>();
            const char* argv[8] = {"mecab-dict-index", "-d",         prefix.c_str(), "-u", "dummy", "-@",
                                   type.c_str(),       entry.c_str()};
            if (DictionaryIndexMain(8, argv, image.get()) != 0) {
                // The compiler has logged each row's reason; a text, which
                // may be long, is not repeated here.
                what_ = MECAB_CHECK_TEXT("DictionaryIndexMain(8, argv, image.get()) == 0",
                                         "cannot compile the user dictionary " +
                                             (type == "f" ? entry : std::string("text of userdic")));
                return false;
            }
            d->open(std::move(image));
            if (d->type() != 1) {
                what_ = MECAB_CHECK_TEXT("d->type() == 1", "not a user dictionary: " + entry);
                return false;
            }
            if (!sysdic->isCompatible(*d)) {
                what_ = MECAB_CHECK_TEXT("sysdic->isCompatible(*d)", "incompatible dictionary: " + entry);
                return false;
            }
            // dic_ borrows while user_ owns; moving the unique_ptr does not move the dictionary,
            // so the raw pointer stays valid. The system dictionary remains first in dic_.
            dic_.push_back(d.get());
            user_.push_back(std::move(d));
        }
    }

    // The list links point into this vector, so it gets its full size before any address is taken;
    // growing it later would break them. Going backwards lets each record point to the one after
    // it, and head ends at record 0, the system dictionary.
    info_records_.assign(dic_.size(), mecab_dictionary_info_t{});
    mecab_dictionary_info_t* head = nullptr;
    for (std::size_t i = dic_.size(); i-- > 0;) {
        mecab_dictionary_info_t& r = info_records_[i];
        r.filename = dic_[i]->filename();
        r.charset = dic_[i]->charset();
        r.size = static_cast<std::uint32_t>(dic_[i]->size());
        r.type = dic_[i]->type();
        r.lsize = static_cast<std::uint32_t>(dic_[i]->lsize());
        r.rsize = static_cast<std::uint32_t>(dic_[i]->rsize());
        r.version = static_cast<std::uint16_t>(dic_[i]->version());
        r.next = head;
        head = &r;
    }
    dictionary_info_ = head;

    unk_tokens_.clear();
    // Position i of unk_tokens_ belongs to category i, and lookup indexes it with default_type().
    // A category missing from unk.dic therefore fails the open instead of shifting the ones after
    // it.
    for (std::size_t i = 0; i < property_.size(); ++i) {
        const char* key = property_.name(i);
        const Darts::result_pair_type n = unkdic_.exactMatchSearch(key, std::strlen(key));
        const Token* t = n.value == -1 ? nullptr : unkdic_.token(n);
        if (t == nullptr) {
            what_ = MECAB_CHECK_TEXT("n.value != -1", std::string("cannot find UNK category: ") + key);
            return false;
        }
        unk_tokens_.emplace_back(t, Dictionary::size(n));
    }
    space_ = property_.getCharInfo(0x20u);

    bos_feature_ = param.get_string("bos-feature");
    const std::string unk = param.get_string("unk-feature");
    // A null pointer means that unknown words take their features from unk.dic; a configured text
    // replaces the feature for all of them.
    unk_feature_ = unk.empty() ? nullptr : std::make_unique<std::string>(unk);
    if (bos_feature_.empty()) {
        what_ = MECAB_CHECK_TEXT("*bos_feature_ != '\\0'", "bos-feature is undefined in dicrc");
        return false;
    }
    {
        const std::string g = param.get_string("max-grouping-size");
        // An absent, non-numeric, zero or negative setting gives the default: "abc" parses as 0
        // and becomes 24, while "8" stays 8.
        const long v = std::strtol(g.c_str(), nullptr, 10);
        max_grouping_size_ = v > 0 ? static_cast<std::size_t>(v) : 24;
    }
    return true;
}

// ---- lookup ----

template <typename N, typename P>
template <bool kConstrained>
N* Tokenizer<N, P>::lookupImpl(const char* begin, const char* end, Allocator<N, P>* allocator,
                               const Lattice* lattice) const {
    if (static_cast<std::size_t>(end - begin) > kMaxLookupBytes) end = begin + kMaxLookupBytes;
    if constexpr (kConstrained) {
        const char* sentence = lattice->sentenceText();
        const std::size_t start = static_cast<std::size_t>(begin - sentence);
        // Cutting the text at the next token boundary keeps any candidate from being matched
        // across it.
        const std::size_t next = lattice->nextTokenBoundary(start);
        if (next < lattice->sentenceLength() && sentence + next < end) end = sentence + next;
    }
    N* result = nullptr;
    CharInfo cinfo;
    std::size_t mblen = 0;
    std::size_t clen = 0;
    // Afterwards cinfo and mblen describe the first character that is not blank, or the last blank
    // when the text runs out. The begin2 > begin test below tells that second case from an empty
    // range.
    const char* begin2 = SeekToOtherType(property_, begin, end, space_, &cinfo, &mblen, &clen);
    if (begin2 >= end && begin2 > begin) {
        // Only blanks are left before the end (a token boundary, the length
        // limit or the sentence end): they become one unknown word of their
        // own category, so that the positions after them stay reachable.
        const auto& unk = unk_tokens_[cinfo.default_type()];
        // A single node is made from the category's first token, even if there are more. It skips
        // the constraint check, so blanks at the end cannot leave the position without a node.
        N* node = allocator->newNode();
        if (unk.second > 0) {
            node->left_id = unk.first[0].lcAttr;
            node->right_id = unk.first[0].rcAttr;
            node->posid = unk.first[0].posid;
            node->word_cost = unk.first[0].wcost;
        }
        node->feature = unk_feature_     ? unk_feature_->c_str()
                        : unk.second > 0 ? unkdic_.feature(unk.first[0])
                                         : "";
        node->char_category = static_cast<std::uint8_t>(cinfo.default_type());
        node->surface = begin;
        node->length = static_cast<std::uint16_t>(end - begin);
        node->real_length = node->length;
        node->status = MECAB_UNK_NODE;
        return node;
    }

    // Nodes are put at the front, so the list runs in reverse order of creation. The constraint
    // check reads surface, both lengths and feature, so these must be set before linking; a
    // rejected node is simply left out of the list.
    const auto link = [&](N* node) {
        if constexpr (kConstrained) {
            if (!IsValidNode(*lattice, node)) return;
        }
        node->begin_link = result;
        result = node;
    };

    Darts::result_pair_type* daresults = allocator->mutable_results();
    for (const Dictionary* dic : dic_) {
        std::size_t n = dic->commonPrefixSearch(begin2, static_cast<std::size_t>(end - begin2), daresults,
                                                LatticeAllocator::kResultCapacity);
        // The cap keeps the loop inside the result buffer should the reported count be larger than
        // its capacity.
        n = std::min(n, LatticeAllocator::kResultCapacity);
        for (std::size_t i = 0; i < n; ++i) {
            const Token* token = dic->token(daresults[i]);
            if (token == nullptr) continue;
            const std::size_t size = Dictionary::size(daresults[i]);
            // One matched surface can have several tokens, and each becomes a node with its own
            // ids, cost and feature.
            for (std::size_t j = 0; j < size; ++j) {
                N* node = allocator->newNode();
                node->left_id = token[j].lcAttr;
                node->right_id = token[j].rcAttr;
                node->posid = token[j].posid;
                node->word_cost = token[j].wcost;
                node->feature = dic->feature(token[j]);
                node->length = static_cast<std::uint16_t>(daresults[i].length);
                node->real_length = static_cast<std::uint16_t>(begin2 - begin + daresults[i].length);
                node->surface = begin2;
                node->status = MECAB_NOR_NODE;
                node->char_category = static_cast<std::uint8_t>(cinfo.default_type());
                link(node);
            }
        }
    }
    // Dictionary words are enough unless the category asks for unknown words as well. If nothing
    // was found, or the constraints rejected it all, unknown words are tried regardless.
    if (result != nullptr && !cinfo.invoke()) return result;

    // length is counted from begin2, without the leading blanks, which are added only to
    // real_length. Each token of the category gives one node.
    const auto add_unknown = [&](CharInfo info, std::size_t length) {
        const auto& unk = unk_tokens_[info.default_type()];
        for (std::size_t k = 0; k < unk.second; ++k) {
            N* node = allocator->newNode();
            node->left_id = unk.first[k].lcAttr;
            node->right_id = unk.first[k].rcAttr;
            node->posid = unk.first[k].posid;
            node->word_cost = unk.first[k].wcost;
            node->feature = unk_feature_ ? unk_feature_->c_str() : unkdic_.feature(unk.first[k]);
            node->char_category = static_cast<std::uint8_t>(info.default_type());
            node->surface = begin2;
            node->length = static_cast<std::uint16_t>(length);
            node->real_length = static_cast<std::uint16_t>(begin2 - begin + length);
            node->status = MECAB_UNK_NODE;
            link(node);
        }
    };

    const char* begin3 = begin2 + mblen;
    const char* group_begin3 = nullptr;
    // The first character alone already reaches beyond end, so there is nothing to group and it is
    // offered by itself.
    if (begin3 > end) {
        add_unknown(cinfo, mblen);
        if (result != nullptr) return result;
    }
    if (cinfo.group()) {
        const char* tmp = begin3;
        CharInfo fail;
        std::size_t mblen2 = 0;
        // A run longer than both the grouping limit and the lengths tried
        // below affects neither, so the seek stops there: a long run would
        // otherwise be read again from every position.
        const std::size_t limit = std::max<std::size_t>(max_grouping_size_, cinfo.length());
        // The seek starts after the first character, so clen leaves that one out. With a maximum
        // of 24, a run of 25 characters in total is still grouped and one of 26 is not.
        begin3 = SeekToOtherType(property_, begin3, end, cinfo, &fail, &mblen2, &clen, limit);
        if (clen <= max_grouping_size_) {
            add_unknown(cinfo, static_cast<std::size_t>(begin3 - begin2));
            group_begin3 = begin3;
        } else if (clen <= limit) {
            group_begin3 = begin3;
        }
        begin3 = tmp;
    }
    for (std::size_t i = 1; i <= cinfo.length(); ++i) {
        if (begin3 > end) break;
        // begin3 does not advance here, so the remaining rounds pass without adding anything. For
        // a grouped run this avoids offering the same length twice: a run of three 3-byte
        // characters with length() at 5 gives 9 bytes from grouping, then 3 and 6 here.
        if (begin3 == group_begin3) continue;
        add_unknown(cinfo, static_cast<std::size_t>(begin3 - begin2));
        if (begin3 >= end) break;
        std::size_t l = 0;
        // Here each character is compared with the first one, not with its neighbour as in the
        // grouping seek, so these lengths can stop earlier than the group.
        if (!cinfo.isKindOf(property_.getCharInfo(begin3, end, &l))) break;
        begin3 += l;
    }
    // This covers a category that neither groups nor tries any length, which yields just the first
    // character, and the case where every node so far was rejected.
    if (result == nullptr) add_unknown(cinfo, static_cast<std::size_t>(begin3 - begin2));

    if constexpr (kConstrained) {
        if (result == nullptr) {
            // No candidate fitted the constraints, so one is grown from the first character until
            // the lattice no longer marks the position as inside a token. Its category is that of
            // the last character added.
            begin3 = begin2 + mblen;
            CharInfo last = cinfo;
            const char* sentence = lattice->sentenceText();
            while (begin3 < end &&
                   lattice->boundaryAt(static_cast<std::size_t>(begin3 - sentence)) == MECAB_INSIDE_TOKEN) {
                std::size_t l = 0;
                last = property_.getCharInfo(begin3, end, &l);
                begin3 += l;
            }
            if (begin3 > end) begin3 = end;
            add_unknown(last, static_cast<std::size_t>(begin3 - begin2));
            if (result == nullptr) {
                N* node = allocator->newNode();
                node->char_category = static_cast<std::uint8_t>(last.default_type());
                node->surface = begin2;
                node->length = static_cast<std::uint16_t>(begin3 - begin2);
                node->real_length = static_cast<std::uint16_t>(begin3 - begin);
                node->status = MECAB_UNK_NODE;
                // As a last resort the node takes the constraint's own feature, read at begin,
                // blanks included, to agree with the start offset in IsValidNode. It is not passed
                // through link, so it cannot be rejected.
                node->feature = lattice->featureAt(static_cast<std::size_t>(begin - sentence));
                if (node->feature == nullptr) {
                    MECAB_REPORT("new_node->feature", "");
                    // Readers expect a text: use the category's unknown-word feature.
                    const auto& unk = unk_tokens_[last.default_type()];
                    node->feature = unk.second > 0 ? unkdic_.feature(unk.first[0]) : "";
                }
                result = node;
            }
        }
    }
    return result;
}

template <typename N, typename P>
N* Tokenizer<N, P>::lookup(const char* begin, const char* end, Allocator<N, P>* allocator) const {
    // A null lattice is fine here, as the unconstrained variant compiles without any code that
    // reads it.
    return lookupImpl<false>(begin, end, allocator, nullptr);
}

template <typename N, typename P>
N* Tokenizer<N, P>::lookup(const char* begin, const char* end, Allocator<N, P>* allocator,
                           const Lattice* lattice) const {
    // begin must point into the lattice's own sentence text, because offsets are computed by
    // subtracting its start.
    return lookupImpl<true>(begin, end, allocator, lattice);
}

template <typename N, typename P>
N* Tokenizer<N, P>::getBOSNode(Allocator<N, P>* allocator) const {
    N* node = allocator->newNode();
    node->surface = "BOS/EOS";
    // The node points at the tokenizer's own string, so it must not be used after the tokenizer is
    // reopened or destroyed.
    node->feature = bos_feature_.c_str();
    node->is_best = 1;
    node->status = MECAB_BOS_NODE;
    return node;
}

template <typename N, typename P>
N* Tokenizer<N, P>::getEOSNode(Allocator<N, P>* allocator) const {
    // Only the status differs, so the end node has the same surface and feature as the start node
    // and is also marked best.
    N* node = getBOSNode(allocator);
    node->status = MECAB_EOS_NODE;
    return node;
}

// The member templates are defined in this source file, so only this pair of types can be linked
// from elsewhere. Another pair needs its own instantiation here.
template class Tokenizer<mecab_node_t, mecab_path_t>;

}  // namespace orvane2::open_jtalk::MeCab
