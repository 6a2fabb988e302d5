#include "engine/frontend/english/english_text_normalizer.h"

#include "engine/frontend/toolkit/wfst_decoder.h"

namespace orvane2 {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t LeadingDigits(const std::string& text, std::size_t p) {
    std::size_t end = p;
    while (end < text.size() && IsDigit(text[end])) ++end;
    return end - p;
}

// Digits with "," and "." taken only between digits (1,234.5).
std::size_t LeadingNumber(const std::string& text, std::size_t p) {
    std::size_t end = p;
    while (end < text.size()) {
        if (IsDigit(text[end])) {
            ++end;
        } else if ((text[end] == ',' || text[end] == '.') && end + 1 < text.size() &&
                   IsDigit(text[end + 1])) {
            end += 2;
        } else {
            break;
        }
    }
    return end - p;
}

std::size_t Token(const std::string& text, std::size_t p) {
    std::size_t end = p;
    while (end < text.size() && !IsSpace(text[end])) ++end;
    return end - p;
}

}  // namespace

bool EnglishTextNormalizer::Decode(const std::string& input, std::string& output) const {
    WfstDecoder decoder(network_, WfstDecoder::kMaximum);
    for (char c : input) {
        if (!decoder.Step(input_symbols_.GetId(std::string(1, c)))) return false;
    }
    if (!decoder.Finish() || decoder.GetHypotheses().empty()) return false;
    output.clear();
    for (std::uint64_t label : decoder.GetHypotheses().front()->outputs) {
        if (label == 0) continue;
        // A label the symbol table lacks comes only from a damaged file.
        if (label > output_symbols_.GetSize()) return false;
        if (!output.empty()) output += " ";
        output += output_symbols_.GetString(label);
    }
    return true;
}

std::string EnglishTextNormalizer::NormalizeText(const std::string& text) const {
    std::string written;
    bool after_space = false;
    std::size_t p = 0;
    while (p < text.size()) {
        const char c = text[p];
        if (IsSpace(c)) {
            if (!after_space) written += ' ';
            after_space = true;
            ++p;
            continue;
        }
        if (!IsDigit(c)) {
            written += c;
            after_space = false;
            ++p;
            continue;
        }
        // A dollar sign just before the digits is read with them, so that
        // the transducer can say the amount ("$12.50"); when it cannot, the
        // sign stays as it was written.
        if (p > 0 && text[p - 1] == '$' && !written.empty() && written.back() == '$') {
            std::string reading;
            const std::size_t signed_lengths[] = {Token(text, p - 1), 1 + LeadingNumber(text, p)};
            bool decoded = false;
            for (std::size_t length : signed_lengths) {
                if (Decode(text.substr(p - 1, length), reading)) {
                    written.pop_back();
                    if (!written.empty() && written.back() != ' ') written += ' ';
                    written += reading;
                    p += length - 1;
                    decoded = true;
                    break;
                }
            }
            if (decoded) {
                after_space = false;
                continue;
            }
        }
        if (!after_space) written += ' ';
        const std::size_t lengths[] = {Token(text, p), LeadingNumber(text, p), LeadingDigits(text, p)};
        bool decoded = false;
        std::string reading;
        for (std::size_t length : lengths) {
            if (Decode(text.substr(p, length), reading)) {
                written += reading;
                p += length;
                decoded = true;
                break;
            }
        }
        if (!decoded) {
            const std::size_t length = lengths[1];
            std::string joined;
            bool all = true;
            for (std::size_t k = 0; k < length && all; ++k) {
                all = Decode(text.substr(p + k, 1), reading);
                if (!joined.empty()) joined += ' ';
                joined += reading;
            }
            written += all ? joined : text.substr(p, length);
            p += length;
        }
        after_space = false;
    }
    return written;
}

bool EnglishTextNormalizer::Normalize(StructuredText& text) const {
    StructuredText::DataManager& data = text.GetDataManager();
    for (std::uint64_t i = 0; i < data.GetNumberOfWords(); ++i) {
        StructuredText::Word& word = *data.GetWord(i);
        word.SetText(NormalizeText(word.GetText()));
    }
    return true;
}

void EnglishTextNormalizer::Clear() {
    network_.Clear();
    input_symbols_.Clear();
    output_symbols_.Clear();
}

IInputStream& EnglishTextNormalizer::FromStream(IInputStream& stream) {
    Clear();
    input_symbols_.FromStream(stream);
    output_symbols_.FromStream(stream);
    network_.FromStream(stream);
    return stream;
}

IOutputStream& EnglishTextNormalizer::ToStream(IOutputStream& stream) {
    input_symbols_.ToStream(stream);
    output_symbols_.ToStream(stream);
    network_.ToStream(stream);
    return stream;
}

}  // namespace orvane2
