// Accent data of one reading: the accent text and its connection rule, in
// plain form ("accent=", "accent_con=") and, for ZuAccent2, in k-accent form
// ("kaccent=", "kaccent_con="). Texts are CP932.
#pragma once

#include <string>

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

protected:
    std::string accent_;
    std::string accentCon_;
};

class ZuAccent2 : public ZuAccent {
public:
    std::string GetAccent() const override { return kaccent_.empty() ? accent_ : kaccent_; }
    std::string GetAccentCon() const override { return kaccentCon_.empty() ? accentCon_ : kaccentCon_; }
    std::string ToFeature() const override;
    bool ParseFeature(const std::string& text) override;

    const std::string& kaccent() const noexcept { return kaccent_; }
    const std::string& kaccentCon() const noexcept { return kaccentCon_; }

private:
    std::string kaccent_;
    std::string kaccentCon_;
};

}  // namespace fe_commlangzu
