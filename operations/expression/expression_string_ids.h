/*
 * Gives the expression language's texts fixed numeric ids, in two runs, 16253 to 16256 and 16289
 * to 16299. Each value must match the id of its entry in the string table; renumbering one here
 * alone would fetch another text or none.
 */
#pragma once
// String-table ids of the expression language's texts.

namespace velkor::expression_strings {

inline constexpr unsigned DateConstructionFailed = 16253;
inline constexpr unsigned SyntaxError = 16254;
inline constexpr unsigned TypeMismatchHead = 16255;
inline constexpr unsigned TypeMismatchTail = 16256;
inline constexpr unsigned BinaryPlus = 16289;
inline constexpr unsigned BinaryMinus = 16290;
inline constexpr unsigned Concatenation = 16291;
inline constexpr unsigned Multiply = 16292;
inline constexpr unsigned Divide = 16293;
inline constexpr unsigned UnaryPlus = 16294;
inline constexpr unsigned UnaryMinus = 16295;
inline constexpr unsigned UnknownField = 16296;
inline constexpr unsigned UnsupportedFieldType = 16297;
inline constexpr unsigned UnknownFunction = 16298;
inline constexpr unsigned InvalidArgumentsNumber = 16299;

}  // namespace velkor::expression_strings
