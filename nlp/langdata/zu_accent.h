// Accent data of one reading: the accent text and its connection rule, in
// plain form ("accent=", "accent_con=") and, for ZuAccent2, in k-accent form
// ("kaccent=", "kaccent_con="). Texts are CP932.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fe_commlangzu {

class ZuAccent {
public:
    virtual ~ZuAccent() = default;
    virtual std::string GetAccent() const { return accent_; }
    virtual void SetAccent(const std::string& text) { accent_ = text; }
    virtual std::string GetAccentCon() const { return accentCon_; }
    virtual void SetAccentCon(const std::string& text) { accentCon_ = text; }
    virtual std::string ToFeature() const;
    virtual bool ParseFeature(const std::string& text);
    // Items of the accent text that begin with a digit.
    virtual int CountItems() const;
    // Reads the item at or after `start`; returns the position after it, 0
    // at the end of the text.
    virtual std::size_t GetItem(int& accClass, int& nucleus, int& moraCount, int& sValue,
                                std::size_t start) const;
    // Stores "N-M" (",sV" when sValue >= 0), or "*" without morae, as accent.
    void FormatAccentItem(int nucleus, int moraCount, int sValue);

protected:
    std::string accent_;
    std::string accentCon_;
};

// Evaluates one rule text up to its end or the next "," or "|"; `atGiven`
// (when given) tells whether the part that decided set an "@" value.
int EvalAccentConRule(int& nucleusOut, int& valueOut, std::string_view rule, int moraLength,
                      bool* atGiven = nullptr);

class ZuAccent2 : public ZuAccent {
public:
    std::string GetAccent() const override { return kaccent_.empty() ? accent_ : kaccent_; }
    std::string GetAccentCon() const override { return kaccentCon_.empty() ? accentCon_ : kaccentCon_; }
    std::string ToFeature() const override;
    bool ParseFeature(const std::string& text) override;
    int CountItems() const override;
    std::size_t GetItem(int& accClass, int& nucleus, int& moraCount, int& sValue,
                        std::size_t start) const override;
    // Rule code for a preceding word of `kind` (0 none, 1 noun, 2 verb,
    // 3 adjective, 4 special auxiliary, 5 adnominal clause): 0-25 a rule,
    // 26 none found, 27 kind not in the text. The outputs start from the
    // first accent item and take the rule's "*" and "@" values; `atGiven`
    // (when given) tells whether the chosen rule set an "@" value.
    int EvalAccentCon(int& nucleusOut, int& valueOut, int kind, int moraLength,
                      bool* atGiven = nullptr) const;
    void SetKaccent(const std::string& text) { kaccent_ = text; }
    void SetKaccentCon(const std::string& text) { kaccentCon_ = text; }

    const std::string& kaccent() const noexcept { return kaccent_; }
    const std::string& kaccentCon() const noexcept { return kaccentCon_; }

private:
    std::string kaccent_;
    std::string kaccentCon_;
};

}  // namespace fe_commlangzu
