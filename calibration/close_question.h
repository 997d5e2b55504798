#pragma once
#include "calibration/zero_point_rules.h"

// Whether closing the window must first ask if the user really wants to quit.
// Boxes are examined in servo order; empty ones are skipped. The question is
// due at the first non-empty box whose byte differs from the robot's value, or
// at the first non-empty box at all while ZpNotWritten is set. A box that holds
// no number before that point stops the examination: ConversionError names it.
enum class CloseQuestion { Close, Ask };
CloseQuestion closeQuestion(const BoxTexts &texts, const ZeroPointRow &robot, bool notWritten);
