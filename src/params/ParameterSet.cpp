/*
 * Copies the parameter variables into a set and back, and passes sets to the word-file functions
 * and the limits. Nothing here limits a set on its own; a caller that needs bounded words calls
 * LimitedParameters.
 */
#include "params/ParameterSet.h"

#include "params/ParamVars.h"

#include <algorithm>

namespace dazov {

// The order must match ParameterWord, since the index is the only link between a word and its
// variable.
static uint16_t *const parameterVars[PNUM] = {
    &power, &rs232Mode, &vThd,   &anaMode,   &polarity, &eMode,     &eBeg, &eEnd,
    &tVal,  &tTol,      &para11, &eHardware, &slope,    &intersect, &pixB, &pixE,
};

ParameterSet CurrentParameters()
{
    ParameterSet set;
    for (int i = 0; i < PNUM; ++i)
        set.words[i] = *parameterVars[i];
    return set;
}

void SetCurrentParameters(const ParameterSet &set)
{
    for (int i = 0; i < PNUM; ++i)
        *parameterVars[i] = set.words[i];
}

// Works on its own copy, so the caller's set keeps its values.
ParameterSet LimitedParameters(ParameterSet set, uint16_t pixelCount)
{
    LimitParameterWords(set.words, pixelCount);
    return set;
}

ParameterFile ReadParameterFile(const char *path)
{
    ParameterFile file;
    uint16_t words[PNUM];
    file.result = ReadWordFile(path, words);
    // A read can fail after some words have arrived; the local array keeps such a partial set out
    // of the result, whose words then stay zero.
    if (file.result == WordFileRead::Ok)
        std::copy(words, words + PNUM, file.set.words.begin());
    return file;
}

bool WriteParameterFile(const char *path, const ParameterSet &set)
{
    uint32_t words[PNUM];
    std::copy(set.words.begin(), set.words.end(), words);
    return WriteWordFile(path, words);
}

std::string ParameterFileText(const ParameterSet &set)
{
    uint32_t words[PNUM];
    std::copy(set.words.begin(), set.words.end(), words);
    return WordFileText(words);
}

} // namespace dazov
