// The engine's exports as C functions: what the VM's library calls and native callers bind.
#pragma once

#include "IMainSystem.h"
#include "IString.h"
#include "ISurface.h"
#include "IVMArray.h"
#include "IVMStruct.h"

#include <cstdint>

// Declares the flat C interface through which scripts and native callers drive the engine. Sprites
// are addressed by a plain number and character sprites by a handle, so callers hold no engine
// objects for them. Text crosses as IString, script arrays as IVMArray2 and script structures as
// IVMStruct3, while further results come back through pointers. Callers bind by name and a C name
// carries no parameter types, so a changed parameter list must be changed in each caller too.
ORBISK_EXPORT int32_t SP_Count();
ORBISK_EXPORT int32_t SP_Enum(IVMArray2* array);
ORBISK_EXPORT int32_t SP_GetUnuseNum(int32_t nMin);
ORBISK_EXPORT int32_t SP_GetMaxZ();
ORBISK_EXPORT bool SP_Create(int32_t nSP, int32_t nWidth, int32_t nHeight, int32_t r, int32_t g, int32_t b, int32_t blend);
ORBISK_EXPORT bool SP_CreatePixelOnly(int32_t nSP, int32_t nWidth, int32_t nHeight);
ORBISK_EXPORT bool SP_CreateCopy(int32_t nSP, int32_t nSrcSP);
ORBISK_EXPORT bool SP_CreateCustom(int32_t nSP);
ORBISK_EXPORT bool SP_Delete(int32_t nSP);
ORBISK_EXPORT bool SP_DeleteAll();
ORBISK_EXPORT bool SP_SetPos(int32_t nSP, int32_t x, int32_t y);
ORBISK_EXPORT bool SP_SetX(int32_t nSP, int32_t nX);
ORBISK_EXPORT bool SP_SetY(int32_t nSP, int32_t nY);
ORBISK_EXPORT bool SP_SetZ(int32_t nSP, int32_t nZ);
ORBISK_EXPORT bool SP_SetBlendRate(int32_t nSP, int32_t nBlendRate);
ORBISK_EXPORT bool SP_SetBrightness(int32_t nSP, int32_t nBrightness);
ORBISK_EXPORT bool SP_SetMultipleColor(int32_t nSP, int32_t r, int32_t g, int32_t b);
ORBISK_EXPORT bool SP_SetAddColor(int32_t nSP, int32_t r, int32_t g, int32_t b, int32_t a);
ORBISK_EXPORT bool SP_SetShow(int32_t nSP, bool bShow);
ORBISK_EXPORT bool SP_SetDrawMethod(int32_t nSP, int32_t nMethod);
ORBISK_EXPORT bool SP_SetSurfaceArea(int32_t nSP, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight);
ORBISK_EXPORT bool SP_GetSurfaceArea(int32_t nSP, int32_t* x, int32_t* y, int32_t* nWidth, int32_t* nHeight);
ORBISK_EXPORT bool SP_SetSpriteTransformMode(int32_t nSP, int32_t mode);
// The 24 floats are four points of six values each, given point by point: x, y, z, w, u and v of
// point 0 come before those of point 1. Swapping two of them still compiles.
ORBISK_EXPORT bool SP_SetSpriteTransformPos(int32_t nSP, float x0, float y0, float z0, float w0, float u0, float v0, float x1, float y1, float z1, float w1, float u1, float v1, float x2, float y2, float z2, float w2, float u2, float v2, float x3, float y3, float z3, float w3, float u3, float v3);
// This name has Filer where the getter has Filter; a caller that binds by name needs each exactly
// as declared.
ORBISK_EXPORT bool Sprite_SetTextureFilerType(int32_t nSP, int32_t type);
ORBISK_EXPORT bool SP_SetAlphaClipperSpriteNumber(int32_t nSP, int32_t nClipSP);
ORBISK_EXPORT bool SP_Suspend(int32_t nSP);
ORBISK_EXPORT bool SP_Resume(int32_t nSP);
ORBISK_EXPORT bool SP_IsUsing(int32_t nSP);
ORBISK_EXPORT bool SP_ExistAlpha(int32_t nSP);
ORBISK_EXPORT int32_t SP_GetPosX(int32_t nSP);
ORBISK_EXPORT int32_t SP_GetPosY(int32_t nSP);
ORBISK_EXPORT int32_t SP_GetWidth(int32_t nSP);
ORBISK_EXPORT int32_t SP_GetHeight(int32_t nSP);
ORBISK_EXPORT int32_t SP_GetZ(int32_t nSP);
ORBISK_EXPORT int32_t SP_GetBlendRate(int32_t nSP);
ORBISK_EXPORT int32_t SP_GetBrightness(int32_t nSP);
ORBISK_EXPORT bool SP_GetShow(int32_t nSP);
ORBISK_EXPORT int32_t SP_GetDrawMethod(int32_t nSP);
ORBISK_EXPORT int32_t Sprite_GetTextureFilterType(int32_t nSP);
ORBISK_EXPORT int32_t SP_GetAlphaClipperSpriteNumber(int32_t nSP);
ORBISK_EXPORT bool SP_IsSuspend(int32_t nSP);
ORBISK_EXPORT int32_t SP_GetAMapValue(int32_t nSP, int32_t x, int32_t y);
// The colour comes back through the three pointers, as the return value is taken by success or
// failure.
ORBISK_EXPORT bool SP_GetPixelValue(int32_t nSP, int32_t x, int32_t y, int32_t* r, int32_t* g, int32_t* b);
ORBISK_EXPORT bool SP_IsPtIn(int32_t nSP, int32_t x, int32_t y);
ORBISK_EXPORT bool SP_IsPtInRect(int32_t nSP, int32_t x, int32_t y);
ORBISK_EXPORT ISurface* Sprite_GetWritableSurface(int32_t nSP);
// The return type is the same non-const pointer as that of Sprite_GetWritableSurface, so the
// compiler does not stop a write through it.
ORBISK_EXPORT ISurface* Sprite_GetConstSurface(int32_t nSP);
ORBISK_EXPORT bool Sprite_SetSurface(int32_t nSP, ISurface* surface);
ORBISK_EXPORT bool SP_RenderView(int32_t nSP);
// Draws with the settings in force at the moment of the call, so the SP_SetTextSprite setters for
// type, size, colour and weights must run first. Those setters only change the stored settings and
// touch no sprite.
ORBISK_EXPORT bool SP_SetTextSprite(int32_t nSP, IString* text);
ORBISK_EXPORT void SP_SetTextSpriteType(int32_t type);
ORBISK_EXPORT void SP_SetTextSpriteSize(int32_t size);
// Takes no alpha: the stored colour gets a fixed 255 as its fourth part.
ORBISK_EXPORT void SP_SetTextSpriteColor(int32_t r, int32_t g, int32_t b);
ORBISK_EXPORT void SP_SetTextSpriteBoldWeight(float weight);
ORBISK_EXPORT void SP_SetTextSpriteEdgeWeight(float weight);
ORBISK_EXPORT void SP_SetTextSpriteEdgeColor(int32_t r, int32_t g, int32_t b);
// Uses the same stored settings as text sprites, so a colour or size set for text also reaches the
// dash.
ORBISK_EXPORT bool SP_SetDashTextSprite(int32_t nSP, int32_t nWidth, int32_t nHeight);
ORBISK_EXPORT bool SP_GetFontDescent(int32_t* descent);
// Measures under the current settings, so the width holds only until one of them changes. Returns
// false if width is null.
ORBISK_EXPORT bool SP_GetFontWidth(IString* text, int32_t* width);
// The number returned is the handle that the CharSprite calls take as their first argument.
ORBISK_EXPORT int32_t CharSpriteManager_CreateHandle();
ORBISK_EXPORT bool CharSpriteManager_ReleaseHandle(int32_t handle);
ORBISK_EXPORT void CharSpriteManager_Clear();
ORBISK_EXPORT void CharSpriteManager_Rebuild();
ORBISK_EXPORT bool CharSpriteManager_Save(IVMArray2* array);
ORBISK_EXPORT bool CharSpriteManager_Load(IVMArray2* array);
ORBISK_EXPORT void CharSprite_Release(int32_t handle);
ORBISK_EXPORT void CharSprite_SetChar(int32_t handle, IString* text, IVMStruct3* props);
// Takes the text as a plain C string and the look as separate values, so a native caller needs
// neither an IString nor an IVMStruct3.
ORBISK_EXPORT void CharSprite_SetCharDirect(int32_t handle, const char* text, int32_t type, int32_t size, int32_t r, int32_t g, int32_t b, float bold, float edge, int32_t edgeR, int32_t edgeG, int32_t edgeB);
ORBISK_EXPORT void CharSprite_SetPos(int32_t handle, int32_t x, int32_t y);
ORBISK_EXPORT void CharSprite_SetZ(int32_t handle, int32_t z);
ORBISK_EXPORT void CharSprite_SetAlphaRate(int32_t handle, int32_t rate);
ORBISK_EXPORT void CharSprite_SetShow(int32_t handle, bool show);
ORBISK_EXPORT void CharSprite_GetChar(int32_t handle, IString* out);
ORBISK_EXPORT int32_t CharSprite_GetAlphaRate(int32_t handle);
// Gives the bound for GAME_MSG_Get, or 0 when the engine has no messages to offer, so a loop from
// 0 up to this count is simply skipped then.
ORBISK_EXPORT int32_t GAME_MSG_GetNumof();
// Valid indexes run from 0 to the count less one: with 10 messages, 9 is the last, and 10 or -1
// leaves out as it was. As nothing is returned, the caller must check the index or preset out to
// notice this.
ORBISK_EXPORT void GAME_MSG_Get(int32_t index, IString* out);
ORBISK_EXPORT void IntToZenkaku(IString* out, int32_t value, int32_t width, bool zeroPad);
// Shares its whole path with IntToZenkaku and differs only in the full-width flag, so a change to
// the padding affects both.
ORBISK_EXPORT void IntToHankaku(IString* out, int32_t value, int32_t width, bool zeroPad);
// Moves the first character from text to out and returns 2 if it starts with a lead byte, 1 if
// not, and 0 for an empty text or a null argument. A two-byte character followed by A leaves A in
// text and returns 2. If both arguments are one variable, it ends up holding the rest, since text
// is written last.
ORBISK_EXPORT int32_t StringPopFront(IString* out, IString* text);
ORBISK_EXPORT bool Init(IMainSystem* host, int32_t memoryMB);
ORBISK_EXPORT bool Update();

// CGs: loading into sprites, queries, and colour operations on a sprite's pixels.
ORBISK_EXPORT bool SP_SetCG(int32_t nSP, int32_t nCG);
ORBISK_EXPORT bool SP_SetCutCG(int32_t nSP, int32_t nCG, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight);
ORBISK_EXPORT bool SP_SetCGFromFile(int32_t nSP, IString* path);
ORBISK_EXPORT bool SP_SaveCG(int32_t nSP, IString* path);
ORBISK_EXPORT bool CG_IsExist(int32_t nCG);
ORBISK_EXPORT bool CG_GetMetrics(int32_t nCG, IVMStruct3* metrics);
ORBISK_EXPORT int32_t CG_GetFormat(int32_t nCG);
// One width and height serve both sprites; only the corners are given separately for destination
// and source.
ORBISK_EXPORT void CG_BlendAMapBin(int32_t nDstSP, int32_t nDstX, int32_t nDstY, int32_t nSrcSP, int32_t nSrcX,
                                   int32_t nSrcY, int32_t nWidth, int32_t nHeight, int32_t nBorder);
ORBISK_EXPORT void CG_RotateRGB(int32_t nSP, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, int32_t nRotate);

// Input, time, system switches, view, transitions and the developers' helpers.
ORBISK_EXPORT int32_t Error(IString* text);
// Gives 0 until there is a main surface, so test the result before dividing by it.
ORBISK_EXPORT int32_t GetScreenWidth();
ORBISK_EXPORT int32_t GetScreenHeight();
ORBISK_EXPORT bool Mouse_GetPos(int32_t* x, int32_t* y);
ORBISK_EXPORT void Mouse_ClearWheel();
ORBISK_EXPORT void Mouse_GetWheel(int32_t* forward, int32_t* back);
ORBISK_EXPORT int32_t Key_ClearFlag();
ORBISK_EXPORT void Key_ClearFlagOne(int32_t nKey);
ORBISK_EXPORT bool Key_ClearFlagNoCtrl();
ORBISK_EXPORT bool Key_IsDown(int32_t nKey);
ORBISK_EXPORT bool KEY_GetState(int32_t nKey);
ORBISK_EXPORT int32_t Timer_Get();
// All four pointers must be valid, even if the caller wants only one of the values.
ORBISK_EXPORT void System_GetDate(int32_t* year, int32_t* month, int32_t* day, int32_t* dayOfWeek);
ORBISK_EXPORT void System_GetTime(int32_t* hour, int32_t* minute, int32_t* second, int32_t* millisecond);
// False also covers the case where the engine has no reset service.
ORBISK_EXPORT bool SYSTEM_IsResetOnce();
ORBISK_EXPORT void SYSTEM_SetConfigOverFrameRateSleep(bool on);
ORBISK_EXPORT bool SYSTEM_GetConfigOverFrameRateSleep();
ORBISK_EXPORT void SYSTEM_SetConfigSleepByInactiveWindow(bool on);
ORBISK_EXPORT bool SYSTEM_GetConfigSleepByInactiveWindow();
// This flag and the two after it are separate fields of the engine's frame skip state; setting one
// leaves the other two as they were.
ORBISK_EXPORT void SYSTEM_SetReadMessageSkipping(bool on);
ORBISK_EXPORT bool SYSTEM_GetReadMessageSkipping();
ORBISK_EXPORT void SYSTEM_SetConfigFrameSkipWhileMessageSkip(bool on);
ORBISK_EXPORT bool SYSTEM_GetConfigFrameSkipWhileMessageSkip();
ORBISK_EXPORT void SYSTEM_SetInvalidateFrameSkipWhileMessageSkip(bool on);
ORBISK_EXPORT bool SYSTEM_GetInvalidateFrameSkipWhileMessageSkip();
ORBISK_EXPORT bool TRANS_Begin(int32_t nType);
ORBISK_EXPORT bool TRANS_Update(float rate);
ORBISK_EXPORT bool TRANS_End();
ORBISK_EXPORT bool VIEW_SetMode(int32_t mode);
ORBISK_EXPORT int32_t VIEW_GetMode();
ORBISK_EXPORT void VIEW_SetOffsetPos(int32_t x, int32_t y);
ORBISK_EXPORT void DX_SetUsePower2Texture(bool use);
ORBISK_EXPORT bool DX_GetUsePower2Texture();
ORBISK_EXPORT bool KeepPreviousView_SetMode(bool mode);
ORBISK_EXPORT bool KeepPreviousView_GetMode();
ORBISK_EXPORT void FPS_SetShow(bool show);
ORBISK_EXPORT bool FPS_GetShow();
ORBISK_EXPORT float FPS_Get();
ORBISK_EXPORT void Debug_Pause();
ORBISK_EXPORT void Debug_GetFuncStack(IString* out, int32_t nDepth);
ORBISK_EXPORT int32_t Debug_GetCurrentAllocatedMemorySize();
ORBISK_EXPORT int32_t Debug_GetMaxAllocatedMemorySize();
ORBISK_EXPORT int32_t Debug_GetFillRate();
// The numbers come back as a raw pointer and a count, where SP_Enum takes a script array.
ORBISK_EXPORT bool Debug_GetSpriteNumberList(int32_t** list, int32_t* count);
ORBISK_EXPORT ISurface* Debug_GetSpriteSurface(int32_t nSP);
ORBISK_EXPORT bool Debug_GetVideoMemoryInfo(int32_t* total, int32_t* used, int32_t* maxUsed);
// The result has the base type whichever identifier is passed, so the caller has to convert it to
// the interface it asked for.
ORBISK_EXPORT IInterface* GetInterface(const GUID* iid);
