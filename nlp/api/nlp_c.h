/* Public C interface of libsorvel_nlp. Objects are opaque pointers made by a
 * create_* function and freed by the matching destroy_* function. Unlike the
 * C++ functions, these never let an exception out: a failure (including use
 * before nlp_lib_initialize) gives null or -1. */
#ifndef SORVEL_NLP_C_H
#define SORVEL_NLP_C_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define NLP_C_API __attribute__((visibility("default")))

/* Format errors of convert_text_user_word_dic_to_bin: 1 when lines were
 * rejected, -4 when nothing was written; the first ten rejected line numbers
 * (from 1). The caller clears it before the call. */
typedef struct nlp_Udic_FmtErr_Buff {
    int32_t error;
    int32_t lines[10];
} nlp_Udic_FmtErr_Buff;

NLP_C_API const char* version(void);
NLP_C_API void nlp_lib_initialize(void);
NLP_C_API void nlp_lib_terminate(void);
NLP_C_API void set_target(int target);
NLP_C_API void verbose(void);

NLP_C_API void* create_dicmng(void);
NLP_C_API void* create_user_word_dic(void);
NLP_C_API void* create_user_word_dic2(size_t reserve);
NLP_C_API void* create_user_keyword_dic(void);
NLP_C_API void* create_user_keyword_dic2(int priority);
NLP_C_API void* create_nlp(const char* dickey);
NLP_C_API void* create_nlp2(void* system_dic);
NLP_C_API void* create_nlp3(const char* dickey, void* user_word_dics, void* user_keyword_dics);
NLP_C_API void* create_nlp4(void* system_dic, void* user_word_dics, void* user_keyword_dics);
NLP_C_API void* create_nlp_for_splitting(void);
NLP_C_API void* create_system_dic(const char* dickey, const char* dicpath, int type);
NLP_C_API int convert_text_user_word_dic_to_bin(const char* outdir, const char* textfile, const char* outname,
                                                nlp_Udic_FmtErr_Buff* errors);

NLP_C_API void destroy_dicmng(void* object);
NLP_C_API void destroy_nlp(void* object);
NLP_C_API void destroy_nlp_for_splitting(void* object);
NLP_C_API void destroy_system_dic(void* object);
NLP_C_API void destroy_text(void* object);
NLP_C_API void destroy_user_keyword_dic(void* object);
NLP_C_API void destroy_user_word_dic(void* object);

#ifdef __cplusplus
}
#endif

#endif /* SORVEL_NLP_C_H */
