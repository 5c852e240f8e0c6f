#pragma once
// AIFF and AIFF-C: the COMM chunk with its 80-bit sample rate, and SSND.

#include "libs/audio/opened_track.hpp"

namespace kestrova {

OpenOutcome aiff_open(const ByteSource& source);

}  // namespace kestrova
