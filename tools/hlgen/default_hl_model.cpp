#include "tools/hlgen/default_hl_model.h"

namespace hlgen {
namespace {

// Input numbers of the questions below.
constexpr int kHighInFirstWord = 0;
constexpr int kInFirstWord = 1;
constexpr int kLowInFirstWord = 2;
constexpr int kLowInFirstWordNoHighBefore = 3;
constexpr int kLastMoraOfFallingFirstWord = 4;
constexpr int kFirstInPhrase = 5;
constexpr int kRisenToFirstMoraOfSecondWord = 6;
constexpr int kOneMoraRiseToFirstMoraOfSecondWord = 7;
constexpr int kOneMoraRiseToFinalSecondWord = 8;
constexpr int kRisenToFinalSecondWord = 9;

// Features of every mora (the first layer's outputs).
constexpr int kHigh = 0;   // in the phrase's first word, high by its own pattern
constexpr int kLater = 1;  // in a later word of the phrase
constexpr int kFall = 2;   // the phrase is low after this mora
constexpr int kStart = 3;  // the first mora of an accent phrase
constexpr int kFeatures = 4;

constexpr int kLookBack = kDefaultHlLookBack;

}  // namespace

std::string DefaultHlQuestions() {
    // SC13 is a mora's letter from its own word's rule pattern, SC14 the
    // distance back to a high letter in the word (xx: none), SC6 the mora's
    // place from the word's end, SC7 its place in its accent phrase; WC5 is
    // the word's place in the phrase, WC13 its accent-type code ("10": the
    // accent on its last mora, "00" on another).
    //
    // A first word whose accent lies past its end (a numeral gave it the
    // phrase's nucleus in the next word: 二千 ニセ!ン, 二百 ニヒャ!ク) rises
    // to its end: code 00 with a high last mora, or code 00 and one mora.
    // The phrase then falls at the second word's own nucleus, which the last
    // four questions find in a second word of up to two morae; WP5 and WP1
    // are the previous word's code and morae, SP7 the previous mora's
    // letter, SC5 the place from the word's start, SC17 the distance on to a
    // low letter in the word, SC18 the distance back to a high one in the
    // phrase.
    return "C-High_In_First_Word {*/SC13:ja_JP:h/SC14:ja_JP:*/WC5:1/WC6:*}\n"
           "C-In_First_Word {*/WC5:1/WC6:*}\n"
           "C-Low_In_First_Word {*/SC13:ja_JP:l/SC14:ja_JP:*/WC5:1/WC6:*}\n"
           "C-Low_In_First_Word_No_High_Before {*/SC13:ja_JP:l/SC14:ja_JP:xx/SC15:ja_JP:*/WC5:1/WC6:*}\n"
           "C-Last_Mora_Of_Final_Accent_First_Word {*/SC6:1/SC7:*/WC5:1/WC6:*/WC13:10/WC14:*}\n"
           "C-Mora_First_In_Accent_Phrase {*/SC7:1/SC8:*}\n"
           "C-Nucleus_First_In_Second_Word_After_Rise "
           "{*/SP7:ja_JP:h/SC1:*/SC5:1/SC6:*/SC13:ja_JP:h/SC14:ja_JP:*/SC17:ja_JP:1/SC18:ja_JP:*/WP5:00/WP6:*/"
           "WC5:2/WC6:*}\n"
           "C-Nucleus_First_In_Second_Word_After_One_Mora_Rise "
           "{*/SC5:1/SC6:*/SC13:ja_JP:h/SC14:ja_JP:*/SC17:ja_JP:1/SC18:ja_JP:*/WP1:1/WP2:*/WP5:00/WP6:*/"
           "WC5:2/WC6:*}\n"
           "C-Final_Nucleus_Of_Two_Mora_Second_Word_After_One_Mora_Rise "
           "{*/SC5:2/SC6:1/SC7:*/WP1:1/WP2:*/WP5:00/WP6:*/WC5:2/WC6:*/WC13:10/WC14:*}\n"
           "C-Final_Nucleus_Of_Two_Mora_Second_Word_After_Rise "
           "{*/SC5:2/SC6:1/SC7:*/SC18:ja_JP:2/SC19:ja_JP:*/WP5:00/WP6:*/WC5:2/WC6:*/WC13:10/WC14:*}\n";
}

tflitegen::ConvolutionChain DefaultHlNetwork() {
    tflitegen::ConvolutionChain chain;
    chain.rows = 60;
    chain.description = "sorvel default high/low estimator: rule decisions, three convolutions";

    // Per mora: the four features from the questions.
    tflitegen::Convolution features(529, kFeatures, 1);
    features.Weight(kHigh, 0, kHighInFirstWord) = 1.0f;
    features.bias[kLater] = 1.0f;
    features.Weight(kLater, 0, kInFirstWord) = -1.0f;
    // A low letter after a high one in the first word, or the end of a first
    // word whose accent is on its last mora.
    features.Weight(kFall, 0, kLowInFirstWord) = 1.0f;
    features.Weight(kFall, 0, kLowInFirstWordNoHighBefore) = -1.0f;
    features.Weight(kFall, 0, kLastMoraOfFallingFirstWord) = 1.0f;
    // The second word's nucleus after a first word that rises to its end.
    for (int q : {kRisenToFirstMoraOfSecondWord, kOneMoraRiseToFirstMoraOfSecondWord,
                  kOneMoraRiseToFinalSecondWord, kRisenToFinalSecondWord})
        features.Weight(kFall, 0, q) = 1.0f;
    features.Weight(kStart, 0, kFirstInPhrase) = 1.0f;

    // Along the morae: channel d - 1 is 1 exactly when the mora d back is the
    // last fall before this one and no accent phrase starts in between. The
    // kernel is centred, so tap kLookBack is this mora and later taps stay 0.
    const int channels = kLookBack + 3;
    tflitegen::Convolution context(kFeatures, channels, 2 * kLookBack + 1);
    context.relu = true;
    for (int d = 1; d <= kLookBack; ++d) {
        context.Weight(d - 1, kLookBack - d, kFall) += 1.0f;
        for (int lag = 0; lag < d; ++lag) context.Weight(d - 1, kLookBack - lag, kStart) -= 1.0f;
        for (int lag = 1; lag < d; ++lag) context.Weight(d - 1, kLookBack - lag, kFall) -= 1.0f;
    }
    context.Weight(kLookBack, kLookBack, kHigh) = 1.0f;
    context.Weight(kLookBack + 1, kLookBack, kLater) = 1.0f;
    context.Weight(kLookBack + 2, kLookBack, kStart) = 1.0f;

    // High: in the first word as its own pattern says, in a later word while
    // the phrase has not fallen. Joined unless the mora begins a phrase.
    tflitegen::Convolution letters(channels, 5, 1);
    letters.Weight(1, 0, kLookBack) = 1.0f;
    letters.Weight(1, 0, kLookBack + 1) = 1.0f;
    for (int d = 0; d < kLookBack; ++d) letters.Weight(1, 0, d) = -2.0f;
    letters.bias[2] = 0.5f;
    letters.bias[3] = 0.5f;
    letters.Weight(4, 0, kLookBack + 2) = 1.0f;

    chain.layers = {features, context, letters};
    return chain;
}

}  // namespace hlgen
