#pragma once

// Parts and states of the themed classes the system draws.

#define BP_PUSHBUTTON 1
#define BP_RADIOBUTTON 2
#define BP_CHECKBOX 3
#define BP_GROUPBOX 4

#define PBS_NORMAL 1
#define PBS_HOT 2
#define PBS_PRESSED 3
#define PBS_DISABLED 4
#define PBS_DEFAULTED 5

#define RBS_CHECKEDNORMAL 5
#define CBS_CHECKEDNORMAL 5

#define TVP_GLYPH 2
#define GLPS_CLOSED 1
#define GLPS_OPENED 2

#define TABP_TABITEM 1
#define TIS_NORMAL 1
#define TIS_HOT 2
#define TIS_SELECTED 3
#define TIS_DISABLED 4
#define TIS_FOCUSED 5
