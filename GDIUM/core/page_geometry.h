// The geometry of a PDEV's pages, in dots of the effective resolution.
#pragma once

#include "windows.h"

// Binding edges: the low four bits of BandArea, turned per page.
enum BindingEdge : LONG { kEdgeNone = 0, kEdgeLeft = 1, kEdgeTop = 2, kEdgeRight = 3, kEdgeBottom = 4 };

// The N-up flag's mark of a landscape job, set when its first page starts.
inline constexpr LONG kNupLandscape = 0x4;

struct PAGEGEOMETRY {
  SIZEL logicalPage;    // what the engine draws on (GDIINFO ulHorzRes, ulVertRes)
  SIZEL sheet;          // the printable area of the physical sheet in the page's orientation
  POINTL sheetOrigin;   // where the printable area starts on the sheet
  POINTL offset;        // the position offsets from the settings
  SIZEL cell;           // an N-up cell, or the poster's whole area
  LONG nupColumns;      // 1 without N-up
  LONG nupRows;
  LONG nupFlag;         // 0 without N-up, 1 for a square grid, 3 when columns and rows differ;
                        // kNupLandscape added once a landscape job has started
  LONG cellRotation;    // 0, 90 or 270
  BOOL landscape;
  BOOL superLong;       // the paper is the super-long paper
  LONG scaling;         // per mille; 1000 unless the driver scales the output itself
  LONG driverScale;     // per mille: a scale below 100 % the driver applies itself; 0 none
  // The poster's tiles
  LONG posterColumns;
  LONG posterRows;
  LONG posterOverlap;   // dots shared by neighbouring tiles
  // The binding margin
  LONG gutter;          // dots; 0 without a binding margin
  LONG bindingEdge;     // BindingEdge in force for the page
  BOOL gutterAcrossWidth;  // the gutter is taken from the sheet's width, else its length
  LONG centring;        // offset that centres the page along the gutter's axis
  LONG bookletHalves[2];  // where the two pages of a booklet side start along that axis
  SHORT reportedPaper;  // the paper code of the job's comment lines
};
