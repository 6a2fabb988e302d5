/*
 * Turns a fixed table of dotted abbreviations and unit symbols into description text, one word
 * line per entry in table order. The caller's predicate decides which entries appear, so the
 * result fits whatever tag set is in use.
 */
#include "tools/langgen/full/abbreviations.h"

namespace langgen {

namespace {

struct Abbreviation {
    const char* spelling;
    const char* pronunciation;
    const char* tag;
};

// "St." is read as "street": before a name ("St. Louis") it means "saint",
// which the words alone cannot tell.
constexpr Abbreviation kAbbreviations[] = {
    {"mr.", "m,ih1|s,t,er0", "np"},
    {"mrs.", "m,ih1|s,ih0,z", "np"},
    {"ms.", "m,ih1,z", "np"},
    {"dr.", "d,aa1,k|t,er0", "np"},
    {"prof.", "p,r,ax0|f,eh1|s,er0", "np"},
    {"st.", "s,t,r,iy1,t", "np"},
    {"ave.", "ae1|v,ax0|n,uw2", "np"},
    {"mt.", "m,aw1,n,t", "np"},
    {"jr.", "jh,uw1,n|y,er0", "np"},
    {"sr.", "s,iy1,n|y,er0", "np"},
    {"etc.", "eh0,t|s,eh1|t,er0|ax0", "rb"},
    {"vs.", "v,er1|s,ax0,s", "in"},
    {"e.g.", "f,er0|ih0,g|z,ae1,m|p,ax0,l", "rb"},
    {"i.e.", "dh,ae1,t|ih1,z", "rb"},
    {"u.s.", "y,uw1|eh1,s", "np"},
    {"u.k.", "y,uw1|k,ey1", "np"},
    {"a.m.", "ey1|eh1,m", "rb"},
    {"p.m.", "p,iy1|eh1,m", "rb"},
    {"inc.", "ih0,n|k,ao1,r|p,er0|ey2|t,ih0,d", "np"},
    {"co.", "k,ah1,m|p,ax0|n,iy0", "np"},
    {"kg", "k,ih1|l,ax0|g,r,ae2,m,z", "nns"},
    {"km", "k,ih0|l,aa1|m,ax0|t,er0,z", "nns"},
    {"cm", "s,eh1,n|t,ax0|m,iy2|t,er0,z", "nns"},
    {"mm", "m,ih1|l,ax0|m,iy2|t,er0,z", "nns"},
    {"lbs", "p,aw1,n,d,z", "nns"},
    {"ft", "f,iy1,t", "nns"},
    {"mph", "m,ay1,l,z|p,er0|aw1|er0", "nns"},
};

}  // namespace

std::string AbbreviationLines(const std::function<bool(std::string_view)>& known_tag) {
    std::string lines = "# abbreviations and unit symbols\n";
    for (const Abbreviation& a : kAbbreviations) {
        // Tags are tested exactly as the table spells them, in lower case. If the predicate
        // accepts none, the result is still the heading comment line.
        if (!known_tag(a.tag)) continue;
        // The pronunciation is copied unchanged, so the table must already use the dictionary
        // form, as in "word dr. d,aa1,k|t,er0 np".
        lines += std::string("word ") + a.spelling + ' ' + a.pronunciation + ' ' + a.tag + '\n';
    }
    return lines;
}

}  // namespace langgen
