// The full-context label formats the engine knows, as format patterns for
// LabelAnalyzer: each `*` is one field.
#pragma once

#include <cstdint>
#include <string_view>

namespace orvane2 {

// 53 fields, written for English and Mandarin.
inline constexpr std::string_view kTalkerLabelFormat =
    "*^*-*+*=*@*_*/A:*_*_*/B:*-*-*@*-*&*-*#*-*$*-*!*-*;*-*|*/C:*+*+*/D:*_*/E:*+*@*+*&*+*#*+*/F:*_*"
    "/G:*_*/H:*=*^*=*|*/I:*=*/J:*+*-*";

// 144 fields, written for Japanese.
inline constexpr std::string_view kJapaneseTalkerLabelFormat =
    "*^*-*+*=*/PP1:*/PP2:*/PP3:*/PC1:*/PC2:*/PC3:*/PC4:*/PC5:*/PC6:*/PC7:*/PN1:*/PN2:*/PN3:*"
    "/SP1:*/SP2:*/SP3:*/SP4:*/SP5:*/SP6:*/SP7:ja_JP:*/SC1:*/SC2:*/SC3:*/SC4:*/SC5:*/SC6:*/SC7:*"
    "/SC8:*/SC9:*/SC10:*/SC11:*/SC12:*/SC13:ja_JP:*/SC14:ja_JP:*/SC15:ja_JP:*/SC16:ja_JP:*"
    "/SC17:ja_JP:*/SC18:ja_JP:*/SC19:ja_JP:*/SC20:ja_JP:*/SC21:ja_JP:*/SC22:ja_JP:*/SC23:ja_JP:*"
    "/SC24:ja_JP:*/SC25:ja_JP:*/SN1:*/SN2:*/SN3:*/SN4:*/SN5:*/SN6:*/SN7:ja_JP:*/WP1:*/WP2:*"
    "/WP3:*/WP4:*/WP5:*/WP6:*/WP7:ja_JP:*/WP8:ja_JP:*/WC1:*/WC2:*/WC3:*/WC4:*/WC5:*/WC6:*/WC7:*"
    "/WC8:*/WC9:*/WC10:*/WC11:*/WC12:*/WC13:*/WC14:*/WC15:ja_JP:*/WC16:ja_JP:*/WN1:*/WN2:*"
    "/WN3:*/WN4:*/WN5:*/WN6:*/WN7:ja_JP:*/WN8:ja_JP:*/LP1:*/LP2:*/LP3:*/LP4:*/LP5:*/LC1:*/LC2:*"
    "/LC3:*/LC4:*/LC5:*/LC6:*/LC7:*/LN1:*/LN2:*/LN3:*/LN4:*/LN5:*/AP1:*/AP2:*/AP3:*/AP4:*/AC1:*"
    "/AC2:*/AC3:*/AC4:*/AC5:*/AC6:*/AN1:*/AN2:*/AN3:*/AN4:*/UP1:*/UP2:*/UP3:*/UP4:*/UP5:*/UP6:*"
    "/UC1:*/UC2:*/UC3:*/UC4:*/UC5:*/UC6:*/UC7:*/UN1:*/UN2:*/UN3:*/UN4:*/UN5:*/UN6:*/RC1:*/RC2:*"
    "/RC3:*/RC4:*/RC5:*";

// 118 fields; no writer exists, voices install it to analyse given labels.
inline constexpr std::string_view kSingerLabelFormat =
    "*@*^*-*+*=*_*%*^*_*~*-*!*[*$*]*/A:*-*-*@*~*/B:*_*_*@*|*/C:*+*+*@*&*/D:*!*#*$*%*|*&*;*-*/E:*]*^"
    "*=*~*!*@*#*+*]*$*|*[*&*]*=*^*~*#*_*;*$*&*%*[*|*]*-*^*+*~*=*@*$*!*%*#*|*|*-*&*&*+*[*;*]*;*~*~*"
    "^*^*@*[*#*=*!*~*+*!*^*/F:*#*#*-*$*$*+*%*;*/G:*_*/H:*_*/I:*_*/J:*~*@*";

// In both talker formats the field between "-" and "+" is the current
// phoneme.
inline constexpr std::uint64_t kTalkerCurrentPhonemeField = 2;

}  // namespace orvane2
