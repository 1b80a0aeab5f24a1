#pragma once

#include <cstdint>
#include <cstdio>

// A heightfield as a plain grid of float altitudes with the header values of a ".ter" file. The
// record is embedded by value and owned by its user; only Terrain_Allocate allocates or frees altmap.
struct TERRAIN2
{
    float* altmap;
    int16_t xpts;
    int16_t ypts;
    int16_t xsize;
    int16_t ysize;
    int16_t minsize;
    int16_t maxsize;
    float xscale;
    float yscale;
    float zscale;
    float radius;
    int16_t curvemode;
    float zmin;
    float zmax;
    float zrange;
};

// Counts are 16-bit signed in the record, so no axis may hold more points than this.
constexpr int kTerrainMaxPoints = 32767;

void Terrain_Init(TERRAIN2* t);
int Terrain_Allocate(TERRAIN2* t, int xpts, int ypts);
void Terrain_FindZRange(TERRAIN2* t, float* grid);
// Mode 0 reads the header into t; mode 1 also reads the altitudes into grid, sized from a mode-0 read.
int Terrain_OpenFile(TERRAIN2* t, float* grid, char const* path, int mode);
int Terrain_SaveFile(TERRAIN2* t, float* grid, char const* path);
float Terrain_InterAlt(TERRAIN2* t, double x, double y);
double Terrain_SmoothInterAlt(TERRAIN2* t, double x, double y, double* normal);

// Tiles of at most 254 x 254 cells as LightWave objects beside a scene that loads them all.
int Terrain_ExportLWO(TERRAIN2* t, float* grid, char const* path, int useScale);
int Terrain_ExportLWOTile(TERRAIN2* t, float* grid, char const* path, int useScale, int x0, int y0, int nx,
                          int ny);

// Byte-order helpers; each returns the count of items read or written (0 at the end of a file).
int WriteShortLE(FILE* file, int value);
int ReadShortLE(FILE* file, short* out);
int ReadShortBE(FILE* file, unsigned short* out);
void ShortFromLE(short* value);
int ReadLongBE(FILE* file, uint32_t* out);
int WriteLongLE(FILE* file, uint32_t value);
int ReadLongLE(FILE* file, uint32_t* out);
int ReadSignedLongBE(FILE* file, int32_t* out);
