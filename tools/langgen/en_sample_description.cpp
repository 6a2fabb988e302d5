// A small English language written for tests and the demo: a few dozen
// everyday words with pronunciations written by hand, rough tag counts and
// a toy letter-to-sound rule set.
#include "tools/langgen/en_directory_writer.h"

namespace langgen {

// Holds a whole small language as one block of description text, in the line format BuildDirectory
// reads, and hands it out by reference. The full language build reuses parts of it: TaggerLines
// picks lines by their first word, taking the config lines on each run, the number lines when the
// trained tagger brings no number or fst lines, and the pos, mark, oov, bigram, phrase, number and
// tobi lines when there is no tagger. A change to those lines therefore reaches that build too,
// while the word, class and letter-to-sound lines stay out of it.
const std::string& SampleDescription() {
    // The pos lines must keep NN, VB, JJ and DT, because DetailedOf writes these tags into word
    // lines when no tagger is trained. The numbers after syllable= count letters from the start of
    // the spelling: 2|5 cuts water into wa and ter, beside w,ao1 and t,er0.
    static const std::string kText = R"(# settings
config SILENCE_PHONEME sil
config PAUSE_PHONEME pau
config LINKING_RULES *,*:LINK_ANY
config LINK_ANY t,y:ch,<null>;d,y:jh,<null>

# detailed POS and their POS
pos DT det
pos NN noun
pos NNS noun
pos VBZ verb
pos VBP verb
pos VB verb
pos MD verb
pos PRP pron
pos IN prep
pos JJ adj
pos UH intj
pos CD num
pos WRB adv
pos RP part
pos CC conj
pos POS poss
pos PUNC punc
class func

word the dh,ah0 DT class=func
word a ah0 DT class=func
word an ae0,n DT class=func
word cat k,ae1,t NN
word dog d,ao1,g NN
word mat m,ae1,t NN
word bus b,ah1,s NN
word apple ae1|p,ax0,l NN syllable=2|5
word water w,ao1|t,er0 NN syllable=2|5
word world w,er1,l,d NN
word time t,ay1,m NN
word morning m,ao1,r|n,ih0,ng NN syllable=4|7
word test t,eh1,s,t NN
word is ih1,z VBZ class=func
word are aa1,r VBP class=func
word get g,eh1,t VB
word can k,ae1,n MD class=func
word can't k,ae1,n,t MD
word it ih1,t PRP class=func
word we w,iy1 PRP class=func
word you y,uw1 PRP class=func
word this dh,ih1,s DT class=func
word on aa1,n IN class=func
word up ah1,p RP
word red r,eh1,d JJ
word big b,ih1,g JJ
word good g,uh1,d JJ
word little l,ih1|t,ax0,l JJ syllable=3|6
word hello hh,ah0|l,ow1 UH syllable=2|5
word how hh,aw1 WRB
word what w,ah1,t WRB
word today t,ah0|d,ey1 NN syllable=2|5
word and ae1,n,d CC class=func
word one w,ah1,n CD
word two t,uw1 CD
word three th,r,iy1 CD
word four f,ao1,r CD
word five f,ay1,v CD
word ten t,eh1,n CD
word twenty t,w,eh1,n|t,iy0 CD syllable=3|6
word forty f,ao1,r|t,iy0 CD syllable=3|5
word 's z POS
mark . PUNC
mark , PUNC
mark ? PUNC
mark ! PUNC
oov NN

bigram <s> DT 5
bigram <s> PRP 5
bigram <s> UH 3
bigram <s> WRB 2
bigram <s> NN 2
bigram DT NN 10
bigram DT JJ 3
bigram JJ NN 5
bigram NN VBZ 5
bigram NN IN 3
bigram NN PUNC 5
bigram NN POS 2
bigram POS NN 2
bigram NN CC 1
bigram CC NN 1
bigram PRP VBZ 4
bigram PRP VBP 3
bigram PRP MD 2
bigram PRP PUNC 2
bigram MD VB 2
bigram VB RP 2
bigram VB PRP 2
bigram RP PUNC 1
bigram VBZ DT 3
bigram VBZ JJ 2
bigram VBZ PRP 2
bigram VBZ IN 1
bigram VBP PRP 2
bigram IN DT 3
bigram JJ PUNC 2
bigram UH PUNC 2
bigram UH NN 2
bigram WRB VBP 2
bigram CD NN 2
bigram CD PUNC 2
bigram PUNC NN 1
bigram PUNC PRP 1

phrase noun prep 10 6
phrase noun verb 10 1
phrase punc noun 10 9
phrase punc pron 10 9
phrase punc det 10 9
phrase punc intj 10 9
phrase punc adv 10 9
phrase punc verb 10 9
phrase punc adj 10 9
phrase punc conj 10 9

number 1 one
number 2 two
number 3 three
number 4 four
number 5 five
number 10 ten
number 20 twenty
number 40 forty
number 42 forty two

onset 6 b b
onset 6 d d
onset 6 f f
onset 6 g g
onset 6 k k
onset 6 l l
onset 6 m m
onset 6 n n
onset 6 p p
onset 6 r r
onset 6 s s
onset 6 t t
onset 6 v v
onset 6 z z
onset default -
nucleus 9 a ae
nucleus 9 e eh
nucleus 9 i ih
nucleus 9 o aa
nucleus 9 u ah
nucleus 9 y iy
nucleus default -
coda 6 b b
coda 6 d d
coda 6 g g
coda 6 k k
coda 6 l l
coda 6 m m
coda 6 n n
coda 6 p p
coda 6 r r
coda 6 s s
coda 6 t t
coda 6 z z
coda default -
syllable-end aeiouy

tobi L-L% period
tobi H-H% question
tobi L-H% comma
tobi L-L% exclamation
)";
    // The static string is built on the first call and lives until the program ends, so a caller
    // may keep the reference.
    return kText;
}

}  // namespace langgen
