// The checks a parsed resume snapshot passes before the machine takes it.
#pragma once

class CCodeCheck;
class CProgramImage;
struct SResumeSnapshot;

// True when the snapshot can replace the running state without leaving a page, a code
// position or a call record that the machine cannot use: code positions are instructions
// of the running code; every page a slot, a stack or the globals name exists and has the
// kind the name needs; owners are functions and structures of the running code; type
// codes fit their pages; the four call stacks describe one call per local page. Fills the
// snapshot's frame records.
bool CheckSnapshot(SResumeSnapshot& snapshot, const CProgramImage& image, const CCodeCheck& code);
