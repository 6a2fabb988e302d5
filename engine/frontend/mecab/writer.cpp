#include "engine/frontend/mecab/writer.h"

#include <cstring>

#include "engine/frontend/mecab/char_property.h"
#include "engine/frontend/mecab/mecab.h"
#include "engine/frontend/mecab/param.h"

namespace orvane2::open_jtalk::MeCab {

void StringBuffer::write(const char* s, std::size_t n) {
    if (overflow_) return;
    if (growable_) {
        if (own_.size() < length_ + n + 1) {
            std::size_t size = own_.empty() ? 8192 : own_.size();
            while (size < length_ + n + 1) size *= 2;
            own_.resize(size);
        }
        std::memcpy(own_.data() + length_, s, n);
        length_ += n;
        return;
    }
    if (length_ + n >= size_) {
        overflow_ = true;
        return;
    }
    std::memcpy(ptr_ + length_, s, n);
    length_ += n;
}

const char* StringBuffer::str() {
    if (overflow_) return nullptr;
    if (growable_) {
        if (own_.size() < length_ + 1) own_.resize(length_ + 1);
        own_[length_] = '\0';
        return own_.data();
    }
    if (ptr_ == nullptr || length_ >= size_) {
        overflow_ = true;
        return nullptr;
    }
    ptr_[length_] = '\0';
    return ptr_;
}

bool Writer::open(const Param& param) {
    what_.clear();
    const std::string type = param.get_string("output-format-type");
    if (type == "wakati") {
        type_ = Type::kWakati;
    } else if (type == "none") {
        type_ = Type::kNone;
    } else {
        type_ = Type::kDefault;
        const auto pick = [&](const char* key, std::string* out) {
            std::string v = param.get_string(type.empty() ? std::string(key) : std::string(key) + "-" + type);
            if (v.empty() && !type.empty()) v = param.get_string(key);
            if (param.has(key) || !v.empty()) *out = v;
        };
        pick("node-format", &node_format_);
        pick("unk-format", &unk_format_);
        pick("bos-format", &bos_format_);
        pick("eos-format", &eos_format_);
        pick("eon-format", &eon_format_);
        if (unk_format_.empty()) unk_format_ = node_format_;
    }
    return true;
}

bool Writer::writeNode(Lattice* lattice, const char* format, const mecab_node_t* node,
                       StringBuffer* os) const {
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p == '\\') {
            if (p[1] == '\0') break;
            os->write(getEscapedChar(*++p));
            continue;
        }
        if (*p != '%') {
            os->write(*p);
            continue;
        }
        switch (*++p) {
            case 'm':
                os->write(node->surface, node->length);
                break;
            case 'M':
                os->write(node->surface - (node->real_length - node->length), node->real_length);
                break;
            case 'H':
                os->write(node->feature != nullptr ? node->feature : "");
                break;
            case 's':
                os->write(std::to_string(node->status));
                break;
            case 'c':
                os->write(std::to_string(node->word_cost));
                break;
            case 'C':
                os->write(
                    std::to_string(node->prev != nullptr ? node->total_cost - node->prev->total_cost : 0));
                break;
            case '%':
                os->write('%');
                break;
            default:
                what_ =
                    std::string("unknown meta char: ") + (*p == '\0' ? std::string() : std::string(1, *p));
                if (lattice != nullptr) lattice->setErrorText(what_.c_str());
                return false;
        }
        if (*p == '\0') break;
    }
    return true;
}

bool Writer::writeNode(Lattice* lattice, const mecab_node_t* node, StringBuffer* os) const {
    switch (node->status) {
        case MECAB_BOS_NODE:
            return writeNode(lattice, bos_format_.c_str(), node, os);
        case MECAB_EOS_NODE:
            return writeNode(lattice, eos_format_.c_str(), node, os);
        case MECAB_UNK_NODE:
            return writeNode(lattice, unk_format_.c_str(), node, os);
        case MECAB_EON_NODE:
            return writeNode(lattice, eon_format_.c_str(), node, os);
        default:
            return writeNode(lattice, node_format_.c_str(), node, os);
    }
}

bool Writer::write(Lattice* lattice, StringBuffer* os) const {
    switch (type_) {
        case Type::kNone:
            return true;
        case Type::kWakati: {
            for (const mecab_node_t* node = lattice->firstNode()->next;
                 node != nullptr && node->next != nullptr; node = node->next) {
                os->write(node->surface, node->length);
                os->write(' ');
            }
            os->write('\n');
            return true;
        }
        default:
            for (const mecab_node_t* node = lattice->firstNode(); node != nullptr; node = node->next)
                if (!writeNode(lattice, node, os)) return false;
            return true;
    }
}

bool Writer::writeEON(Lattice* lattice, StringBuffer* os) const {
    mecab_node_t eon{};
    eon.status = MECAB_EON_NODE;
    eon.surface = lattice->sentenceText() + lattice->sentenceLength();
    eon.feature = "";
    return writeNode(lattice, eon_format_.c_str(), &eon, os);
}

}  // namespace orvane2::open_jtalk::MeCab
