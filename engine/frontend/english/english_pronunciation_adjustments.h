// Small passes of the English front end over a structured text, run around
// the pronunciation step. None keeps state.
#pragma once

#include <string>
#include <vector>

#include "engine/label/structured_text.h"

namespace orvane2 {

// One list of phoneme names per spoken (non-mark) word, in text order.
using PhonemeGroups = std::vector<std::vector<std::string>>;

// Makes the text end with a visible mark: a "." word after a final spoken
// word, or "." appended to a final blank mark.
void AddSentenceFinalPeriod(StructuredText& text);

// "the" before a vowel ends in "iy". Always true.
bool ApplyTheRule(StructuredText& text);

// Joins a possessive "'s" to the word before it ("z", or "ih z" after a
// sibilant) and empties the "'s" word. Always true.
bool ApplyPossessiveRule(StructuredText& text);

// /t/ and /d/ between vowels (and similar contexts) become "tt" and "dd".
void ApplyFlapping(StructuredText& text);

// Marks "_connectable_to_next" = "off" on words whose given phonemes show
// that no linking happened at their end. Throws std::logic_error when the
// groups do not match the spoken words one to one.
void ReflectLinkingOff(StructuredText& text, const PhonemeGroups& groups);

// Takes the flapped or plain form of /t/ and /d/ from the given phonemes.
// Throws std::logic_error when the groups do not match the spoken words.
void ReflectFlapping(StructuredText& text, const PhonemeGroups& groups);

// Writes "pronunciation" (w,ao1|t,er0) for each word that has syllables and
// no such attribute yet.
void WritePronunciationAttributes(StructuredText& text);

// All phoneme names of a word, syllable by syllable.
std::vector<std::string> GetWordPhonemeNames(const StructuredText::Word& word);

// Bit 1 of the syllable's "_stress_accent".
bool HasPrimaryStress(const StructuredText::Syllable& syllable);

}  // namespace orvane2
