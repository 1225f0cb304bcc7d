#pragma once

#include <string>
#include <vector>

namespace zn_test {

// Reads the samples of a wave file (16-bit integer or 32-bit float) as fractions of full
// scale, to the end of the file, since a writer stopped at exit (or still writing) may not
// have fixed its sizes. False when the file is missing or in another format.
bool readWaveSamples(const std::string &path, std::vector<double> *p_samples);

// Number of samples of a wave file louder than the level (a fraction of full scale);
// 0 when unreadable.
int loudWaveSamples(const std::string &path, double level);

// The loudest sample of a wave file as a fraction of full scale; -1 when unreadable.
double wavePeak(const std::string &path);

} // namespace zn_test
