// Text in the assembler's source: UTF-8 string literals that become CP932 bytes, and back.
#pragma once

#include <string>
#include <string_view>

// The body of a string literal (between the quotes, escapes still in it) as CP932.
// Escapes: \n \r \t \0 \\ \" and \xHH, a raw byte placed as it is. False with a reason
// for a bad escape or a character that has no CP932 form.
bool DecodeStringLiteral(std::string_view body, std::string& cp932, std::string& error);

// CP932 bytes as a quoted literal that DecodeStringLiteral turns back into the same
// bytes: readable UTF-8 where the bytes convert both ways, \xHH where they do not.
std::string QuoteCp932(std::string_view cp932);

// A name as the source writes it: bare when it is a plain ASCII identifier, else quoted.
std::string NameText(std::string_view cp932);
bool IsPlainIdentifier(std::string_view text);
