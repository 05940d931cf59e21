/*
 * Builds and parses the comma-separated game messages. The builders join a command with stage
 * numbers, floats, ints or switch names through the framework's number-to-text helpers. The
 * readers split a message into tokens, read a token's leading number as a double and narrow it
 * with checked conversions.
 */
#include "game/GameVocabulary.h"

#include "framework/Utilities.h"

#include <cmath>
#include <limits>

namespace tessera {

namespace {

const wchar_t Separator = L',';

} // namespace

std::wstring MessageWithStage(const std::wstring& command, unsigned stage) {
    return command + Separator + UIntToWString(stage);
}

// With stage 3, 41.25 seconds and 2 misses the text is "ToResult,3,41.250000,2", the stage token
// coming from MessageWithStage.
std::wstring ResultMessage(unsigned stage, float playTime, int misses) {
    return MessageWithStage(SceneMessage::ToResult, stage) + Separator + FloatToWString(playTime) +
           Separator + IntToWString(misses);
}

std::wstring ShotMessage(const Vector3& position, const Vector3& velocity) {
    std::wstring message = StageMessage::CreateShotEvent;
    message += Separator;
    // The six values go in order x, y, z of position, then of velocity, so the message ends in a
    // comma.
    for (const float value : {position.x, position.y, position.z, velocity.x, velocity.y, velocity.z}) {
        message += FloatToWString(value);
        message += Separator;
    }
    return message;
}

std::wstring MessageWithSwitch(const std::wstring& command, const std::wstring& switchName) {
    return command + Separator + switchName;
}

std::vector<std::wstring> SplitMessage(const std::wstring& message) {
    std::vector<std::wstring> tokens;
    Tokenize(tokens, message, Separator);
    return tokens;
}

double ReadMessageNumber(const std::wstring& token) {
    return ReadLeadingNumber(token);
}

std::optional<unsigned> StageNumberFrom(double number) {
    // Every unsigned int is exact in a double, so truncating first makes the bound test exact.
    const double whole = std::trunc(number);
    // The negated test also rejects NaN, which fails every comparison; -0.5 is rejected though it
    // would truncate to 0, and 3.7 gives 3.
    if (!(number >= 0.0) || whole > static_cast<double>(std::numeric_limits<unsigned>::max())) {
        return std::nullopt;
    }
    return static_cast<unsigned>(whole);
}

int MissCountFrom(double number) {
    // NaN is caught first, since it would pass both clamps below and its cast to int is undefined.
    if (std::isnan(number)) {
        return 0;
    }
    const double whole = std::trunc(number);
    // Clamping the truncated value keeps the cast in range, so -1e12 gives the int minimum and
    // infinities clamp to the ends.
    if (whole <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    if (whole >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(whole);
}

float PlayTimeFrom(double number) {
    return static_cast<float>(number);
}

} // namespace tessera
