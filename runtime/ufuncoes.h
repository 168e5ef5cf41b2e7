#pragma once
// The suite's common functions in one include: validators, text and number helpers, masks,
// dates, natures of operation, files and folders, program information, pending edits.
// The screen helpers are in runtime/ui/screenutil.h; the Windows-1252 codec in
// runtime/win1252.h; CRC-32 in runtime/checksum.h.

#include "runtime/dateutil.h"
#include "runtime/editingstate.h"
#include "runtime/fileutil.h"
#include "runtime/masks.h"
#include "runtime/natureza.h"
#include "runtime/programinfo.h"
#include "runtime/textutil.h"
#include "runtime/validators.h"
