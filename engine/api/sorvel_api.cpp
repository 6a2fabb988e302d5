// The exported C interface. Every export catches every exception and turns
// it into a result code; nothing else of the engine is visible outside.
#include "engine/api/sorvel_api.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "engine/api/api_log.h"
#include "engine/api/api_paths.h"
#include "engine/api/api_state.h"
#include "engine/api/built_in_front_ends.h"
#include "engine/api/callback_scope.h"
#include "engine/api/job_limits.h"
#include "engine/api/parameter_block.h"
#include "engine/dnn/dnn_synthesizer_creator.h"
#include "engine/facade/default_synthesis_configuration.h"
#include "engine/foundation/configuration.h"
#include "engine/foundation/platform/file_system.h"
#include "engine/label/analyzed_label.h"
#include "engine/label/language_analyzer_registry.h"

using namespace orvane2;

namespace {

unsigned long long Code(QzResult result) { return static_cast<unsigned long long>(result); }
unsigned long long Code(const StatusCode& status) { return Code(status.GetValue()); }

// QzResult 5 is a text the analyzer refuses: the host's argument.
int AnalysisFailureCode(QzResult result) {
    return result == QZ_RESULT_ANALYSIS_FAILURE ? SORVEL_ERROR_INVALID_ARGUMENT : SORVEL_ERROR_INTERNAL;
}

// Releases a job created by an export unless the export succeeded.
class JobGuard {
public:
    explicit JobGuard(std::int32_t id) : id_(id) {}
    ~JobGuard() {
        if (id_ != 0) GetApiState().syntheses.Remove(id_);
    }
    void Release() { id_ = 0; }

private:
    std::int32_t id_;
};

// The three arrays of SorvelAPI_GetPhonemeData: malloc'ed, so that the host
// frees them with free(). Never null on success, even when empty.
bool CopyOut(const std::vector<double>& values, double** out, std::int32_t* count) {
    if (values.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return false;
    void* memory = std::malloc(values.empty() ? sizeof(double) : values.size() * sizeof(double));
    if (memory == nullptr) return false;
    if (!values.empty()) std::memcpy(memory, values.data(), values.size() * sizeof(double));
    *out = static_cast<double*>(memory);
    *count = static_cast<std::int32_t>(values.size());
    return true;
}

void ClearOut(double** out, std::int32_t* count) {
    std::free(*out);
    *out = nullptr;
    *count = 0;
}

// Builds a job and gives it the analysed labels of `text`. On success the
// job is in the list and `*result` is 0; on failure the job is gone.
SynthesizeSet* CreateAnalysedJob(const char* export_name, AnalyzerContainer& container,
                                 const std::string& text, int* result) {
    ApiState& state = GetApiState();
    // The job works on its own copy: filling in the first voice's name must
    // not pin that voice for later jobs.
    ParameterBlock block = *state.block;
    const std::int32_t id = state.NextJobId();
    SynthesizeSet* job = state.syntheses.Create(id, block, state.voices);
    if (job == nullptr) {
        OutputLog(kLogError, "%s, SynthSetList.Create() failed.", export_name);
        *result = SORVEL_ERROR_INTERNAL;
        return nullptr;
    }
    JobGuard guard(id);
    const QzResult analysed = container.analyzer->Analyze(text, job->GetAnalyzedText());
    if (analysed != QZ_RESULT_SUCCESS) {
        OutputLog(kLogError, "%s, QzAnalyzer::Analyze() failed, QzResult = %llu.", export_name,
                  Code(analysed));
        LogText(kLogError, "Text", text);
        *result = AnalysisFailureCode(analysed);
        return nullptr;
    }
    guard.Release();
    *result = SORVEL_OK;
    return job;
}

int CheckLanguage(const char* export_name, const char* lang_name, AnalyzerContainer** container) {
    *container = GetApiState().analyzers.Get(lang_name);
    if (*container == nullptr) {
        OutputLog(kLogError, "%s, Dictionary is not loaded.", export_name);
        return SORVEL_ERROR_NOT_LOADED;
    }
    if ((*container)->analyzer == nullptr) return SORVEL_ERROR_INTERNAL;
    return SORVEL_OK;
}

bool IsKnownSpeechMode(std::uint32_t mode) { return mode >= 11 && mode <= 13; }

// The host's own arrays for SorvelAPI_TextToSpeech.
struct GivenParameters {
    const double* elapsed;
    std::int32_t elapsed_count;
    const double* c0;
    std::int32_t c0_count;
    const double* log_f0;
    std::int32_t log_f0_count;
};

int WrongCount(const char* name, std::int32_t given, std::size_t expected) {
    OutputLog(kLogError, "SorvelAPI_TextToSpeech(), %s has %d values; the utterance needs %zu.", name, given,
              expected);
    return SORVEL_ERROR_WRONG_COUNT;
}

// Sets the host's arrays in the form SorvelAPI_GetPhonemeData hands them
// out: a duration for every state of the utterance, then C0 (and log F0,
// unless none is given) for every frame of the timing those durations make.
int ApplyGivenParameters(Orvane& orvane, const GivenParameters& given) {
    std::vector<double> states;
    if (const StatusCode got = orvane.GetParameters(QZ_STATE_ELAPSED_TIME_PARAMETER, states);
        !got.IsSuccess()) {
        OutputLog(kLogError, "SorvelAPI_TextToSpeech(), Orvane::GetParameters() failed, QzResult = %llu.",
                  Code(got));
        return SORVEL_ERROR_INTERNAL;
    }
    if (states.size() != static_cast<std::size_t>(given.elapsed_count)) {
        return WrongCount("QZ_STATE_ELAPSED_TIME_PARAMETER", given.elapsed_count, states.size());
    }
    struct Given {
        int id;
        const double* values;
        std::int32_t count;
        const char* name;
    };
    const Given arrays[] = {
        {QZ_FRAME_C0_PARAMETER, given.c0, given.c0_count, "QZ_FRAME_C0_PARAMETER"},
        {QZ_FRAME_LOG_F0_PARAMETER, given.log_f0, given.log_f0_count, "QZ_FRAME_LOG_F0_PARAMETER"},
        {QZ_STATE_ELAPSED_TIME_PARAMETER, given.elapsed, given.elapsed_count,
         "QZ_STATE_ELAPSED_TIME_PARAMETER"},
    };
    for (const Given& g : arrays) {
        const std::vector<double> values(g.values, g.values + g.count);
        if (const StatusCode set = orvane.SetParameters(g.id, values); !set.IsSuccess()) {
            OutputLog(kLogError,
                      "SorvelAPI_TextToSpeech(), Orvane::SetParameters(%s) failed, QzResult = %llu.", g.name,
                      Code(set));
            return SORVEL_ERROR_INTERNAL;
        }
    }
    std::vector<double> frames;
    if (const StatusCode got = orvane.GetParameters(QZ_FRAME_C0_PARAMETER, frames); !got.IsSuccess()) {
        OutputLog(kLogError, "SorvelAPI_TextToSpeech(), Orvane::GetParameters() failed, QzResult = %llu.",
                  Code(got));
        return SORVEL_ERROR_INTERNAL;
    }
    if (frames.size() != static_cast<std::size_t>(given.c0_count)) {
        return WrongCount("QZ_FRAME_C0_PARAMETER", given.c0_count, frames.size());
    }
    if (given.log_f0_count != 0 && frames.size() != static_cast<std::size_t>(given.log_f0_count)) {
        return WrongCount("QZ_FRAME_LOG_F0_PARAMETER", given.log_f0_count, frames.size());
    }
    return SORVEL_OK;
}
bool IsKnownKanaMode(std::uint32_t mode) { return mode == 21 || mode == 32; }

}  // namespace

extern "C" {

int SorvelAPI_Init(const InitConfig* config) {
    try {
        ApiState& state = GetApiState();
        if (state.initialized) {
            OutputLog(kLogWarning, "SorvelAPI_Init(), Already initialized.");
            return SORVEL_ALREADY_INITIALIZED;
        }
        if (config == nullptr || config->voiceDirectory == nullptr) {
            OutputLog(kLogError, "SorvelAPI_Init(), Invalid argument.");
            return SORVEL_ERROR_INVALID_ARGUMENT;
        }
        const std::string directory(config->voiceDirectory);
        if (!platform::IsDirectory(directory)) {
            OutputLog(kLogError, "SorvelAPI_Init(), Voice directory does not exist.");
            return SORVEL_ERROR_INVALID_ARGUMENT;
        }
        state.EnsureParameterBlock();
        state.voice_directory = directory;
        // DNN voice files become voices through the facade's creator registry.
        RegisterDnnVoiceCreator();
        // Front ends the host build registered before (test stand-ins) stay.
        static std::once_flag front_ends;
        std::call_once(front_ends, [] { RegisterBuiltInFrontEnds(LanguageAnalyzerRegistry::Default()); });
        state.initialized = true;
        return SORVEL_OK;
    } catch (...) {
        OutputLog(kLogError, "SorvelAPI_Init(), Exception thrown.");
        return SORVEL_ERROR_INTERNAL;
    }
}

int SorvelAPI_End(void) {
    try {
        if (CallbackScope::Active()) {
            // Ending waits for the thread this callback runs on.
            OutputLog(kLogError, "SorvelAPI_End(), Called from a callback.");
            return SORVEL_ERROR_INVALID_ARGUMENT;
        }
        ApiState& state = GetApiState();
        state.Fini();
        state.initialized = false;
        return SORVEL_OK;
    } catch (...) {
        OutputLog(kLogError, "SorvelAPI_End(), Exception thrown.");
        return SORVEL_ERROR_INTERNAL;
    }
}

int SorvelAPI_VersionInfo(void) { return SORVEL_ERROR_NOT_SUPPORTED; }
int SorvelAPI_GetStatus(void) { return SORVEL_ERROR_NOT_SUPPORTED; }

int SorvelAPI_SetParam(const ParameterBlock* param) {
    try {
        ApiState& state = GetApiState();
        if (!state.initialized) return SORVEL_ERROR_NOT_INITIALIZED;
        if (param == nullptr) {
            OutputLog(kLogError, "SorvelAPI_SetParam(), param is NULL.");
            return SORVEL_ERROR_INVALID_ARGUMENT;
        }
        // PutSynthCtrl: validate all, then copy, then update the voices.
        std::int32_t code = ValidateParameterBlock(*param);
        if (code == 0) {
            TakeHostFields(*state.block, *param);
            if (state.voices.Empty()) {
                code = PARAM_CODE_NO_VOICE;
            } else {
                for (std::uint32_t i = 0; i < param->speakerCount; ++i) {
                    TSpeakerParam record;
                    std::memcpy(&record, &SpeakerRecord(*param, i), sizeof record);
                    const std::string name(FixedText(record.voiceName, sizeof record.voiceName));
                    const std::shared_ptr<VoiceParams> voice = state.voices.Get(name);
                    if (voice == nullptr) {
                        code = PARAM_CODE_VOICE_NOT_FOUND;
                        continue;
                    }
                    TakeSpeakerSettings(voice->speaker, record);
                }
            }
        }
        if (code == 0) return SORVEL_OK;
        OutputLog(kLogError, "SorvelAPI_SetParam(), PutSynthCtrl() failed. Error code : %d", code);
        return code > 0 ? SORVEL_ERROR_INVALID_ARGUMENT : SORVEL_VOICE_NOT_UPDATED;
    } catch (...) {
        OutputLog(kLogError, "SorvelAPI_SetParam(), Exception thrown.");
        return SORVEL_ERROR_INTERNAL;
    }
}

int SorvelAPI_GetParam(ParameterBlock* param, uint32_t* size) {
    try {
        ApiState& state = GetApiState();
        if (!state.initialized) return SORVEL_ERROR_NOT_INITIALIZED;
        if (size == nullptr) {
            OutputLog(kLogError, "SorvelAPI_GetParam(), size is NULL.");
            return SORVEL_ERROR_INVALID_ARGUMENT;
        }
        std::vector<const TSpeakerParam*> speakers;
        for (const auto& voice : state.voices.Voices()) speakers.push_back(&voice->speaker);
        return ComposeParameterBlock(*state.block, speakers, param, size);
    } catch (...) {
        OutputLog(kLogError, "SorvelAPI_GetParam(), Exception thrown.");
        return SORVEL_ERROR_INTERNAL;
    }
}

int SorvelAPI_LangLoad(const char* dirLang, const char* langName) {
    ApiState& state = GetApiState();
    try {
        if (!state.initialized) return SORVEL_ERROR_NOT_INITIALIZED;
        if (langName == nullptr || langName[0] == '\0') {
            OutputLog(kLogError, "SorvelAPI_LangLoad(), langName is NULL or empty.");
            return SORVEL_ERROR_INVALID_ARGUMENT;
        }
        if (state.analyzers.Contains(langName)) {
            OutputLog(kLogWarning, "SorvelAPI_LangLoad(), Dictionary is already loaded.");
            return SORVEL_ALREADY_LOADED;
        }
        if (dirLang == nullptr || dirLang[0] == '\0') {
            OutputLog(kLogError, "SorvelAPI_LangLoad(), dirLang is NULL or empty.");
            return SORVEL_ERROR_INVALID_ARGUMENT;
        }
        const std::string directory(dirLang);
        if (!platform::IsDirectory(directory)) return SORVEL_ERROR_NOT_FOUND;
        const PathTail tail = SplitLastComponent(directory);
        auto analyzer = std::make_unique<QzAnalyzer>();
        const QzResult loaded = analyzer->Load(tail.last, tail.parent, std::string(), std::string());
        if (loaded != QZ_RESULT_SUCCESS) {
            OutputLog(kLogError, "SorvelAPI_LangLoad(), QzAnalyzer::Load(%s) failed, QzResult = %llu.",
                      tail.last.c_str(), Code(loaded));
            return SORVEL_ERROR_LOAD_FAILED;
        }
        return state.analyzers.Create(langName, directory, std::move(analyzer));
    } catch (...) {
        // Create appends last, so nothing is left in the list to undo.
        OutputLog(kLogError, "SorvelAPI_LangLoad(), Exception thrown.");
        return SORVEL_ERROR_INTERNAL;
    }
}

int SorvelAPI_LangClear(const char* langName) {
    try {
        ApiState& state = GetApiState();
        if (!state.initialized) return SORVEL_ERROR_NOT_INITIALIZED;
        if (langName == nullptr || !state.analyzers.Remove(langName)) {
            OutputLog(kLogError, "SorvelAPI_LangClear(), Dictionary is not loaded.");
            return SORVEL_ERROR_NOT_LOADED;
        }
        return SORVEL_OK;
    } catch (...) {
        OutputLog(kLogError, "SorvelAPI_LangClear(), Exception thrown.");
        return SORVEL_ERROR_INTERNAL;
    }
}

int SorvelAPI_UserDicLoad(const char* userDicPath, const char* langName) {
    try {
        ApiState& state = GetApiState();
        if (!state.initialized) {
            OutputLog(kLogError, "SorvelAPI_UserDicLoad(), Library is not initialized.");
            return SORVEL_ERROR_NOT_INITIALIZED;
        }
        AnalyzerContainer* container = langName != nullptr ? state.analyzers.Get(langName) : nullptr;
        if (container == nullptr) {
            OutputLog(kLogError, "SorvelAPI_UserDicLoad(), Language Dictionary is not loaded.");
            return SORVEL_ERROR_NOT_LOADED;
        }
        if (container->directory.empty()) {
            OutputLog(kLogError, "SorvelAPI_UserDicLoad(), LangDicDir is empty.");
            return SORVEL_ERROR_NOT_LOADED;
        }
        const std::string user_dictionary = userDicPath != nullptr ? userDicPath : "";
        if (userDicPath != nullptr && !platform::PathExists(user_dictionary)) {
            OutputLog(kLogError, "SorvelAPI_UserDicLoad(), %s does not exist.", userDicPath);
            return SORVEL_ERROR_NOT_FOUND;
        }
        const PathTail tail = SplitLastComponent(container->directory);
        // The new analyzer replaces the old one only once it has loaded, so a
        // failed reload leaves the language as it was.
        auto analyzer = std::make_unique<QzAnalyzer>();
        const QzResult loaded = analyzer->Load(tail.last, tail.parent, user_dictionary, std::string());
        if (loaded != QZ_RESULT_SUCCESS) {
            OutputLog(kLogError,
                      "SorvelAPI_UserDicLoad(), QzAnalyzer::Load(%s, %s, %s) failed, QzResult = %llu.",
                      tail.last.c_str(), tail.parent.c_str(), user_dictionary.c_str(), Code(loaded));
            return SORVEL_ERROR_LOAD_FAILED;
        }
        container->analyzer = std::move(analyzer);
        return SORVEL_OK;
    } catch (...) {
        OutputLog(kLogError, "SorvelAPI_UserDicLoad(), Exception thrown.");
        return SORVEL_ERROR_INTERNAL;
    }
}

int SorvelAPI_VoiceLoadFromFullPath(const char* path) {
    try {
        ApiState& state = GetApiState();
        if (!state.initialized) return SORVEL_ERROR_NOT_INITIALIZED;
        if (path == nullptr || path[0] == '\0') {
            OutputLog(kLogError, "SorvelAPI_VoiceLoadFromFullPath(), voiceName is NULL or empty.");
            return SORVEL_ERROR_INVALID_ARGUMENT;
        }
        const int result = state.voices.Create(path);
        if (result != SORVEL_OK) {
            OutputLog(
                kLogError,
                "SorvelAPI_VoiceLoadFromFullPath(), VoiceParamsList::Create(%s) failed, SorvelResultCode = %d.",
                path, result);
        }
        return result;
    } catch (...) {
        OutputLog(kLogError, "SorvelAPI_VoiceLoadFromFullPath(), Exception thrown.");
        return SORVEL_ERROR_INTERNAL;
    }
}

int SorvelAPI_VoiceClear(void) {
    try {
        ApiState& state = GetApiState();
        if (!state.initialized) return SORVEL_ERROR_NOT_INITIALIZED;
        if (state.voices.Empty()) {
            OutputLog(kLogError, "SorvelAPI_VoiceClear(), Dictionary is not loaded.");
            return SORVEL_ERROR_NOT_LOADED;
        }
        // Jobs hold their own share of their voice; it goes with the last one.
        state.voices.RemoveAll();
        return SORVEL_OK;
    } catch (...) {
        OutputLog(kLogError, "SorvelAPI_VoiceClear(), Exception thrown.");
        return SORVEL_ERROR_INTERNAL;
    }
}

int SorvelAPI_TextToSpeech(int64_t* jobId, const char* langName, const JobParam* jobParam, const char* text,
                           const double* elapsedTimes, int32_t elapsedTimeCount, const double* frameC0,
                           int32_t frameC0Count, const double* frameLogF0, int32_t frameLogF0Count) {
    try {
        ApiState& state = GetApiState();
        if (!state.initialized) return SORVEL_ERROR_NOT_INITIALIZED;
        const bool arrays_ok = elapsedTimeCount >= 0 && frameC0Count >= 0 && frameLogF0Count >= 0 &&
                               (elapsedTimeCount == 0 || elapsedTimes != nullptr) &&
                               (frameC0Count == 0 || frameC0 != nullptr) &&
                               (frameLogF0Count == 0 || frameLogF0 != nullptr);
        if (jobId == nullptr || langName == nullptr || jobParam == nullptr || text == nullptr ||
            text[0] == '\0' || !IsKnownSpeechMode(jobParam->mode) || !arrays_ok) {
            OutputLog(kLogError, "SorvelAPI_TextToSpeech(), Argument(s) is NULL or empty.");
            return SORVEL_ERROR_INVALID_ARGUMENT;
        }
        AnalyzerContainer* container = nullptr;
        if (const int checked = CheckLanguage("SorvelAPI_TextToSpeech()", langName, &container);
            checked != SORVEL_OK) {
            return checked;
        }
        const std::string source(text);
        int result = SORVEL_OK;
        SynthesizeSet* job = CreateAnalysedJob("SorvelAPI_TextToSpeech()", *container, source, &result);
        if (job == nullptr) return result;
        const std::int32_t id = job->GetJobId();
        JobGuard guard(id);

        QzAnalyzedText& analyzed = job->GetAnalyzedText();
        const std::uint64_t label_count = analyzed.GetLabels().GetSize();
        if (const int fits = CheckLabelCount("SorvelAPI_TextToSpeech()", label_count); fits != SORVEL_OK) {
            return fits;
        }
        std::vector<std::string> labels;
        labels.reserve(label_count);
        for (std::uint64_t i = 0; i < label_count; ++i) labels.push_back(analyzed.GetLabelText(i));

        Orvane& orvane = job->GetOrvane();
        if (const StatusCode set = orvane.SetText(analyzed.GetLabels()); !set.IsSuccess()) {
            OutputLog(kLogError, "SorvelAPI_TextToSpeech(), Orvane::SetText() failed, QzResult = %llu.",
                      Code(set));
            LogText(kLogError, "TaggedText", analyzed.GetTaggedText());
            return SORVEL_ERROR_INTERNAL;
        }
        if (elapsedTimeCount > 0 && frameC0Count > 0 && frameLogF0 != nullptr) {
            const GivenParameters given{elapsedTimes, elapsedTimeCount, frameC0,
                                        frameC0Count, frameLogF0,       frameLogF0Count};
            if (const int applied = ApplyGivenParameters(orvane, given); applied != SORVEL_OK) return applied;
        }
        std::vector<double> elapsed;
        if (const StatusCode got = orvane.GetParameters(QZ_STATE_ELAPSED_TIME_PARAMETER, elapsed);
            !got.IsSuccess()) {
            OutputLog(kLogWarning,
                      "SorvelAPI_TextToSpeech(), Orvane::GetParameters() failed, QzResult = %llu.",
                      Code(got));
        } else if (label_count == 0 || elapsed.size() % label_count != 0) {
            OutputLog(kLogWarning,
                      "SorvelAPI_TextToSpeech(), %zu state times do not divide into %llu labels.",
                      elapsed.size(), static_cast<unsigned long long>(label_count));
        } else {
            // Label times follow the voice: its states per label and the rate
            // of the samples the host receives.
            job->GetNotifier().SetTiming(elapsed.size() / label_count,
                                         GetOutputSamplingFrequency(MakeDefaultSynthesisConfiguration()));
            const std::size_t length = source.size();
            job->GetNotifier().SetLabels(
                std::move(labels), std::move(elapsed),
                length > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())
                    ? std::numeric_limits<std::int32_t>::max()
                    : static_cast<std::int32_t>(length));
        }
        // The host learns the id before the run can call back with it; a job
        // that is not queued after all leaves the host's variable as it was.
        const std::int64_t previous_id = *jobId;
        *jobId = id;
        if (const StatusCode queued = orvane.Synthesize(job->GetCondition()); !queued.IsSuccess()) {
            OutputLog(kLogError, "SorvelAPI_TextToSpeech(), Orvane::Synthesize() failed, QzResult = %llu.",
                      Code(queued));
            *jobId = previous_id;
            return SORVEL_ERROR_INTERNAL;
        }
        guard.Release();
        return SORVEL_OK;
    } catch (...) {
        OutputLog(kLogError, "SorvelAPI_TextToSpeech(), Exception thrown.");
        return SORVEL_ERROR_INTERNAL;
    }
}

int SorvelAPI_GetData(int32_t jobId, int16_t* samples, uint32_t capacity, uint32_t* got) {
    try {
        ApiState& state = GetApiState();
        if (!state.initialized) return SORVEL_ERROR_NOT_INITIALIZED;
        if (samples == nullptr || capacity == 0 || got == nullptr) {
            OutputLog(kLogError, "SorvelAPI_GetData(), Argument(s) is NULL or empty.");
            return SORVEL_ERROR_INVALID_ARGUMENT;
        }
        SynthesizeSet* job = state.syntheses.Get(jobId);
        if (job == nullptr) {
            OutputLog(kLogError, "SorvelAPI_GetData(), SynthesizeSet could not be obtained. JobID = %d",
                      jobId);
            return SORVEL_ERROR_UNKNOWN_JOB;
        }
        return job->Read(samples, capacity, got);
    } catch (...) {
        OutputLog(kLogError, "SorvelAPI_GetData(), Exception thrown.");
        return SORVEL_ERROR_INTERNAL;
    }
}

int SorvelAPI_CloseSpeech(int32_t jobId) {
    try {
        ApiState& state = GetApiState();
        if (!state.initialized) return SORVEL_ERROR_NOT_INITIALIZED;
        if (CallbackScope::Active()) {
            // Closing waits for the job's worker, which may be this very thread.
            OutputLog(kLogError, "SorvelAPI_CloseSpeech(), Called from a callback. JobID = %d", jobId);
            return SORVEL_ERROR_INVALID_ARGUMENT;
        }
        if (!state.syntheses.Remove(jobId)) {
            OutputLog(kLogError, "SorvelAPI_CloseSpeech(), SynthesizeSet could not be obtained. JobID = %d",
                      jobId);
            return SORVEL_ERROR_UNKNOWN_JOB;
        }
        return SORVEL_OK;
    } catch (...) {
        OutputLog(kLogError, "SorvelAPI_CloseSpeech(), Exception thrown.");
        return SORVEL_ERROR_INTERNAL;
    }
}

int SorvelAPI_TextToKana(int64_t* jobId, const char* langName, const JobParam* jobParam, const char* text) {
    ApiState& state = GetApiState();
    std::int32_t created = 0;
    try {
        if (!state.initialized) return SORVEL_ERROR_NOT_INITIALIZED;
        if (jobId == nullptr || langName == nullptr || jobParam == nullptr || text == nullptr ||
            text[0] == '\0' || !IsKnownKanaMode(jobParam->mode)) {
            OutputLog(kLogError, "SorvelAPI_TextToKana(), Argument(s) is NULL or empty.");
            return SORVEL_ERROR_INVALID_ARGUMENT;
        }
        AnalyzerContainer* container = state.analyzers.Get(langName);
        if (container == nullptr || container->analyzer == nullptr) {
            OutputLog(kLogError, "SorvelAPI_TextToKana(), AnalyzerContainer is NULL.");
            return SORVEL_ERROR_INTERNAL;
        }
        const std::int32_t id = state.NextJobId();
        TextToKanaSet& job = state.kana.Create(id, text);
        created = id;
        QzAnalyzedText analyzed;
        const QzResult result = container->analyzer->Analyze(job.source_text, analyzed);
        if (result != QZ_RESULT_SUCCESS) {
            OutputLog(kLogError, "SorvelAPI_TextToKana(), QzAnalyzer::Analyze() failed, QzResult = %llu.",
                      Code(result));
            LogText(kLogError, "Text", text);
            state.kana.Remove(id);
            return AnalysisFailureCode(result);
        }
        job.tagged_text = analyzed.GetTaggedText();
        // The host learns the id before the notification can carry it.
        *jobId = id;
        if (!state.kana.Notify(id, state.block->textCallback)) {
            state.kana.Remove(id);
            return SORVEL_ERROR_INTERNAL;
        }
        return SORVEL_OK;
    } catch (...) {
        OutputLog(kLogError, "SorvelAPI_TextToKana(), Exception thrown.");
        if (created != 0) {
            try {
                state.kana.Remove(created);
            } catch (...) {
            }
        }
        return SORVEL_ERROR_INTERNAL;
    }
}

int SorvelAPI_GetKana(int32_t jobId, char* buffer, uint32_t capacity, uint32_t* got, uint32_t* position) {
    try {
        ApiState& state = GetApiState();
        if (!state.initialized) return SORVEL_ERROR_NOT_INITIALIZED;
        if (buffer == nullptr || capacity < 2 || got == nullptr) {
            OutputLog(kLogError, "SorvelAPI_TextToKana(), Invalid Argument(s).");
            return SORVEL_ERROR_INVALID_ARGUMENT;
        }
        TextToKanaSet* job = state.kana.Get(jobId);
        if (job == nullptr) {
            OutputLog(kLogError, "SorvelAPI_TextToKana(), TextToKanaSet could not be obtained. JobID = %d",
                      jobId);
            return SORVEL_ERROR_UNKNOWN_JOB;
        }
        return job->Read(buffer, capacity, got, position);
    } catch (...) {
        OutputLog(kLogError, "SorvelAPI_GetKana(), Exception thrown.");
        return SORVEL_ERROR_INTERNAL;
    }
}

int SorvelAPI_CloseKana(int32_t jobId) {
    try {
        ApiState& state = GetApiState();
        if (!state.initialized) return SORVEL_ERROR_NOT_INITIALIZED;
        if (!state.kana.Remove(jobId)) {
            OutputLog(kLogError, "SorvelAPI_CloseKana(), TextToKanaSet could not be obtained. JobID = %d",
                      jobId);
            return SORVEL_ERROR_UNKNOWN_JOB;
        }
        return SORVEL_OK;
    } catch (...) {
        OutputLog(kLogError, "SorvelAPI_CloseKana(), Exception thrown.");
        return SORVEL_ERROR_INTERNAL;
    }
}

int SorvelAPI_GetPhonemeData(const char* langName, const char* text, char* tagged, double** elapsedTimes,
                             int32_t* elapsedTimeCount, double** frameC0, int32_t* frameC0Count,
                             double** frameLogF0, int32_t* frameLogF0Count) {
    // Every output the host passed reads null and 0 after any failure, even
    // one refused before the others are looked at.
    if (elapsedTimes != nullptr) *elapsedTimes = nullptr;
    if (frameC0 != nullptr) *frameC0 = nullptr;
    if (frameLogF0 != nullptr) *frameLogF0 = nullptr;
    if (elapsedTimeCount != nullptr) *elapsedTimeCount = 0;
    if (frameC0Count != nullptr) *frameC0Count = 0;
    if (frameLogF0Count != nullptr) *frameLogF0Count = 0;
    try {
        ApiState& state = GetApiState();
        if (!state.initialized) return SORVEL_ERROR_NOT_INITIALIZED;
        if (langName == nullptr || text == nullptr || text[0] == '\0' || tagged == nullptr ||
            elapsedTimes == nullptr || elapsedTimeCount == nullptr || frameC0 == nullptr ||
            frameC0Count == nullptr || frameLogF0 == nullptr || frameLogF0Count == nullptr) {
            OutputLog(kLogError, "SorvelAPI_GetPhonemeData(), Argument(s) is NULL or empty.");
            return SORVEL_ERROR_INVALID_ARGUMENT;
        }
        AnalyzerContainer* container = nullptr;
        if (const int checked = CheckLanguage("SorvelAPI_GetPhonemeData()", langName, &container);
            checked != SORVEL_OK) {
            return checked;
        }
        int result = SORVEL_OK;
        SynthesizeSet* job = CreateAnalysedJob("SorvelAPI_GetPhonemeData()", *container, text, &result);
        if (job == nullptr) return result;
        // Used only within this call.
        JobGuard guard(job->GetJobId());

        QzAnalyzedText& analyzed = job->GetAnalyzedText();
        // The same limit and reason as a speech job of the text.
        if (const int fits = CheckLabelCount("SorvelAPI_GetPhonemeData()", analyzed.GetLabels().GetSize());
            fits != SORVEL_OK) {
            return fits;
        }
        const std::string& tagged_text = analyzed.GetTaggedText();
        std::memcpy(tagged, tagged_text.c_str(), tagged_text.size() + 1);

        Orvane& orvane = job->GetOrvane();
        if (const StatusCode set = orvane.SetText(analyzed.GetLabels()); !set.IsSuccess()) {
            OutputLog(kLogError, "SorvelAPI_GetPhonemeData(), Orvane::SetText() failed, QzResult = %llu.",
                      Code(set));
            return SORVEL_ERROR_INTERNAL;
        }
        struct Wanted {
            int id;
            double** out;
            std::int32_t* count;
            const char* name;
        };
        const Wanted wanted[] = {
            {QZ_FRAME_C0_PARAMETER, frameC0, frameC0Count, "QZ_FRAME_C0_PARAMETER"},
            {QZ_FRAME_LOG_F0_PARAMETER, frameLogF0, frameLogF0Count, "QZ_FRAME_LOG_F0_PARAMETER"},
            {QZ_STATE_ELAPSED_TIME_PARAMETER, elapsedTimes, elapsedTimeCount,
             "QZ_STATE_ELAPSED_TIME_PARAMETER"},
        };
        for (const Wanted& w : wanted) {
            std::vector<double> values;
            const StatusCode got = orvane.GetParameters(w.id, values, -1e10);
            if (!got.IsSuccess() || !CopyOut(values, w.out, w.count)) {
                OutputLog(kLogError,
                          "SorvelAPI_GetPhonemeData(), Orvane::GetParameters(%s) failed, QzResult = %llu.",
                          w.name, Code(got));
                // Nothing half-done reaches the host.
                for (const Wanted& done : wanted) ClearOut(done.out, done.count);
                return SORVEL_ERROR_INTERNAL;
            }
        }
        return SORVEL_OK;
    } catch (...) {
        OutputLog(kLogError, "SorvelAPI_GetPhonemeData(), Exception thrown.");
        if (elapsedTimes != nullptr && elapsedTimeCount != nullptr) ClearOut(elapsedTimes, elapsedTimeCount);
        if (frameC0 != nullptr && frameC0Count != nullptr) ClearOut(frameC0, frameC0Count);
        if (frameLogF0 != nullptr && frameLogF0Count != nullptr) ClearOut(frameLogF0, frameLogF0Count);
        return SORVEL_ERROR_INTERNAL;
    }
}

}  // extern "C"
