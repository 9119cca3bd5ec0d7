#pragma once
#include <string>

namespace engine {

// The shortest decimal text that reads back as exactly `value` ("0.1", not
// "0.100000001"); "nan", "inf" and "-inf" for the values without one.
std::string FloatToShortestText(float value);

// The double nearest to that text, so that a JSON writer printing doubles shows
// the short form and a reader narrowing back to float gets `value` again.
double FloatToShortestDouble(float value);

}  // namespace engine
