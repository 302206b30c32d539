// The engine's exports as C functions: what the VM's library calls and native callers bind.
#pragma once

#include "IMainSystem.h"
#include "ISurface.h"
#include "IVMArray.h"

#include <cstdint>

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
ORBISK_EXPORT bool SP_SetSpriteTransformPos(int32_t nSP, float x0, float y0, float z0, float w0, float u0, float v0, float x1, float y1, float z1, float w1, float u1, float v1, float x2, float y2, float z2, float w2, float u2, float v2, float x3, float y3, float z3, float w3, float u3, float v3);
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
ORBISK_EXPORT bool SP_GetPixelValue(int32_t nSP, int32_t x, int32_t y, int32_t* r, int32_t* g, int32_t* b);
ORBISK_EXPORT bool SP_IsPtIn(int32_t nSP, int32_t x, int32_t y);
ORBISK_EXPORT bool SP_IsPtInRect(int32_t nSP, int32_t x, int32_t y);
ORBISK_EXPORT ISurface* Sprite_GetWritableSurface(int32_t nSP);
ORBISK_EXPORT ISurface* Sprite_GetConstSurface(int32_t nSP);
ORBISK_EXPORT bool Sprite_SetSurface(int32_t nSP, ISurface* surface);
ORBISK_EXPORT bool SP_RenderView(int32_t nSP);
ORBISK_EXPORT bool Init(IMainSystem* host, int32_t memoryMB);
ORBISK_EXPORT bool Update();

// CGs: loading into sprites, queries, and colour operations on a sprite's pixels.
ORBISK_EXPORT bool SP_SetCG(int32_t nSP, int32_t nCG);
ORBISK_EXPORT bool SP_SetCutCG(int32_t nSP, int32_t nCG, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight);
ORBISK_EXPORT bool CG_IsExist(int32_t nCG);
ORBISK_EXPORT int32_t CG_GetFormat(int32_t nCG);
ORBISK_EXPORT void CG_BlendAMapBin(int32_t nDstSP, int32_t nDstX, int32_t nDstY, int32_t nSrcSP, int32_t nSrcX,
                                   int32_t nSrcY, int32_t nWidth, int32_t nHeight, int32_t nBorder);
ORBISK_EXPORT void CG_RotateRGB(int32_t nSP, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, int32_t nRotate);
