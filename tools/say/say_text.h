/* The test whether a piece of text can be spoken at all. */
#ifndef SORVEL_SAY_TEXT_H
#define SORVEL_SAY_TEXT_H

#include <stddef.h>

/* 0 when the text holds nothing but white space, punctuation and other
 * marks that no front end speaks; 1 otherwise. */
int SayHasSpeakableText(const char* text);

#endif
