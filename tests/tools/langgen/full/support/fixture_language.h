// A small English language for tests of the learnt tagger's lines: a
// fixture corpus in the Brown corpus's form, trained with TagModel, and a
// hand lexicon of the words the tests read.
#pragma once

#include <string>

#include "tools/langgen/en_directory_writer.h"
#include "tools/langgen/full/tag_model.h"

namespace langgen_test {

// Blank lines part the sentences. "record" is a verb after "They" and a noun after "The" and
// "His", and the homograph tests rely on these contexts, so a changed sentence can change the tags
// they expect.
inline constexpr char kCorpus[] =
    "\tDr./np Smith/np paid/vbd for/in the/at books/nns on/in Monday/nr ./.\n\n"
    "\tThey/ppss record/vb the/at music/nn and/cc sing/vb ./.\n\n"
    "\tThe/at record/nn is/bez old/jj ,/, and/cc it/pps is/bez mine/pp$$ ./.\n\n"
    "\tHis/pp$ record/nn was/bedz made/vbn in/in 1984/cd ./.\n\n"
    "\tWho/wps will/md read/vb three/cd books/nns ?/.\n\n"
    "\tShe/pps came/vbd on/in the/at fifth/od of/in May/np ./.\n\n"
    "\tWe/ppss want/vb to/to pay/vb fifty/cd dollars/nns ./.\n\n"
    "\tIs/bez it/pps old/jj ?/.\n\n"
    "\tIt/pps is/bez old/jj ;/. they/ppss sing/vb often/rb ./.\n\n";

// The two "record" lines differ in stress and syllables, and their filters tie them to the noun
// and the verb reading.
inline constexpr char kLexicon[] =
    "config SILENCE_PHONEME sil\n"
    "config PAUSE_PHONEME pau\n"
    "word smith s,m,ih1,th np\n"
    "word paid p,ey1,d vbd\n"
    "word for f,ao1,r in\n"
    "word the dh,ax0 at\n"
    "word books b,uh1,k,s nns\n"
    "word on aa1,n in\n"
    "word may m,ey1 np\n"
    "word record r,eh1|k,er0,d nn filter=n\n"
    "word record r,ih0|k,ao1,r,d vb filter=v\n"
    "word they dh,ey1 ppss\n"
    "word music m,y,uw1|z,ih0,k nn\n"
    "word is ih1,z bez\n"
    "word old ow1,l,d jj\n"
    "word it ih1,t pps\n"
    "word twelve t,w,eh1,l,v cd\n"
    "word dollars d,aa1|l,er0,z nns\n"
    "word and ae1,n,d cc\n"
    "word fifty f,ih1,f|t,iy0 cd\n"
    "word cents s,eh1,n,t,s nns\n"
    "word three th,r,iy1 cd\n"
    "word fifth f,ih1,f,th od\n"
    "word o'clock ax0|k,l,aa1,k rb\n";

// Writes root/en_US/{dict.bin,tobi.bin,ssep.bin}.
inline void WriteFixtureLanguage(const std::string& root) {
    // Trains again on each call. Exceptions from here on reach the caller, and the command-line
    // writer turns them into exit code 1.
    const langgen::TagModel model = langgen::TagModel::TrainOn(langgen::TagModel::ParseCorpusText(kCorpus));
    // The tagger's lines are appended directly, so kLexicon must end in a newline, or its last
    // word would run into the first of them.
    langgen::WriteDirectory(langgen::BuildDirectory(std::string(kLexicon) + model.DescriptionLines()), root);
}

}  // namespace langgen_test
