// The small Mandarin directory the analyzer tests run on, written by zhgen.
#pragma once

#include <string>

namespace orvane2::test {

// 你好 中文 吗 一 二 十 八 百分之 as words; 八's syllable "ba" is missing from
// the syllable table so that the CRF models give its phonemes; numbers 1-19
// read through a small network.
inline const char* kTinyZhDescription = R"(# tiny zh_CN
config WORD_BOUNDARY_SYMBOL <wb>
config BEGIN_SYMBOL <s>
config END_SYMBOL </s>
config DICT_SEARCH_BAND_WIDTH 64
config PAUSE_MARKS ，,。
config PAUSE_MARK_LIST ，,。
config PHRASE_TYPES ？,?;！,!
config CONVERSION_RULES_FOR_ONE_BY_ONE_NUMBER 0:零,1:一,2:二,8:八
config CONVERSION_RULES_FOR_YEAR_NUMBER 0:〇
config STRS_AFTER_ONE_BY_ONE_NUMBERS 号
config MULTI_CHAR_CONVERSION_RULES ？:?,你们:你
config PERCENT_MARK %
config PERCENT_KANJI 百分之
word 你好 ni3hao3 pos=l cost=0.1
word 你 ni3 pos=r cost=1
word 好 hao3 pos=a cost=1
word 中文 zhong1wen2 pos=n cost=0.5
word 中 zhong1 pos=f cost=1
word 文 wen2 pos=n cost=1
word 吗 ma5 pos=y cost=1
word 一 yi1 pos=m cost=1
word 二 er4 pos=m cost=1
word 十 shi2 pos=m cost=1
word 八 ba1 cost=1
word 零 ling2 pos=m cost=1
word 〇 ling2 pos=m cost=1
word 号 hao4 pos=q cost=1
word 百分之 bai3fen1zhi1 pos=m cost=0.5
syllable ni n,i
syllable hao h,ao
syllable zhong zh,ong
syllable wen w,en
syllable ma m,a
syllable yi i
syllable er er
syllable shi sh,ix
syllable ling l,ing
syllable bai b,ai
syllable fen f,en
syllable zhi zh,ix
symbol ， 。 ？ ！ ? !
number 0 3 1 一
number 0 3 2 二
number 0 3 8 八
number 0 1 1 十
number 1 2 1 一
number 1 2 2 二
number 1 2 8 八
number 1 2 0 <eps>
numberfinal 2
numberfinal 3
initial b b
initial m m
final a a
final o o
)";

}  // namespace orvane2::test
