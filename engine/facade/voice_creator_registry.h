#pragma once
// Where QzNeuralVoice::Load finds the loader that turns a voice file into a
// synthesizer creator. Voice back ends (the DNN creator) register a factory
// here; the facade only looks factories up, so a back end plugs in without any
// change to the facade. With no factory registered no voice loads.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/facade/synthesizer_interface.h"

namespace orvane2 {

class IInputRandomAccessStream;

// What a factory gets for one voice file. A back end that opens model
// libraries takes them from the folder of `path` only, never by bare name
// through the platform loader's search.
struct VoiceFileSource {
    const std::string& path;  // UTF-8
    // The opened file, positioned at its start. The factory reads the header
    // and wraps the voice data as its format needs (deciphering included).
    IInputRandomAccessStream& stream;
};

// A loaded creator for the file, or null when the file is not of this
// factory's kind (the next factory is tried). `names` receives the voice's
// names. A factory that recognises the file but cannot load it throws.
using VoiceCreatorFactory = std::function<std::unique_ptr<ISynthesizerCreator>(
    const VoiceFileSource& source, std::vector<std::string>& names)>;

class VoiceCreatorRegistry {
public:
    // The registry QzNeuralVoice::Load uses.
    static VoiceCreatorRegistry& Default();

    // Replaces an earlier factory of the same name; new names are tried after
    // the ones registered before them.
    void Register(const std::string& name, VoiceCreatorFactory factory);
    void Unregister(const std::string& name);
    // A copy in trial order, so that a concurrent Register cannot change it
    // under the caller.
    std::vector<std::pair<std::string, VoiceCreatorFactory>> Factories() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, VoiceCreatorFactory>> factories_;
};

}  // namespace orvane2
