// The programs the save tests run: one with a global of every kind, and a small one.
#pragma once

// Globals of every kind a save handles, two of them in groups of their own.
inline constexpr char kRichProgram[] = R"(
.main main
.group "system"
.group "story"
.struct Inner
  .member int n
  .member string label
.end
.struct Outer
  .member int id
  .member struct inner struct=Inner
  .member array_int scores dims=1
  .member string title
.end
.global int g_int group=system
.global float g_float
.global bool g_bool group=system
.global li g_li
.global string g_text group=story
.global struct g_outer struct=Outer group=story
.global array_int g_a1 dims=1
.global array_string g_a2 dims=2
.global array_struct g_a3 struct=Inner dims=3
.global array_int g_a4 dims=4
.global function g_func
.global ref_string g_ref
.function int main
  PUSH 0
  RETURN
.end
)";

// A few globals for hand-made files: an int, a string, an array and two structures.
inline constexpr char kSmallProgram[] = R"(
.main main
.struct Inner
  .member int n
  .member string label
.end
.global int g_a
.global string g_s
.global array_int g_arr dims=1
.global struct g_p struct=Inner
.global struct g_q struct=Inner
.function int main
  PUSH 0
  RETURN
.end
)";
