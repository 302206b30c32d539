// SwfTagName and SwfActionName: the names of tag and action codes used in the reader's warnings.
#pragma once

#include <cstdint>
#include <string>

std::string SwfTagName(int32_t code);
std::string SwfActionName(int32_t code);
