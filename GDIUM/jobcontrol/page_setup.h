// The PCL set-up of each physical page of the vector pipeline: paper source and feed
// direction, media, orientation, page size, text area, picture frame and its anchor, duplex
// side, and the HP-GL/2 plot units of one device dot; the shorter block of every further
// logical page on an N-up or super-long sheet; and the PCL re-initialisation of each page
// of a manual-duplex job.
#pragma once

#include "windows.h"

struct PDEV;

// The block of the physical page that starts now (the document's pagesSent sheets are
// behind it). Duplex jobs without N-up, poster, fitting, super-long paper or manual duplex
// take the duplex form: the orientation block (orientation, size, text area, picture
// frame) goes out on the front of a sheet only when the code or the paper changed, and the
// back of a sheet keeps its front's orientation and turns the drawing instead. Every other
// job takes the general form. Source, media and page size go out only when they change.
// Colour pages after the first get their palettes at the end of the block; grey pages get
// the fill patterns' anchor corner (AC) at the page's top left corner.
BOOL WritePageSetup(PDEV& pdev);

// The block of the second and later logical pages of an N-up or super-long sheet: the
// cell's picture frame (in the sheet's orientation, also for a page turned inside it),
// origin, anchor and plot units; never a source, media or size escape.
BOOL WriteCellSetup(PDEV& pdev);

// The PCL re-initialisation of every page of a manual-duplex job: colour mode, raster
// presentation, graphics set-up, units and resolution, copies and duplex mode.
BOOL WriteSectionRestart(PDEV& pdev);

// Whether the page set-up takes its duplex form.
bool UsesDuplexForm(const PDEV& pdev);

// The picture frame ESC*c<w>x<h>Y of an area `width` by `height` dots, in decipoints with
// one decimal (4961 dots at 600 dots per inch: 5953.2).
BOOL WritePictureFrame(PDEV& pdev, LONG width, LONG height);
