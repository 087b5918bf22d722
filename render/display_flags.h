#pragma once
// Display switches the instructor's keys toggle (0 or 1) and the drawing reads.

extern unsigned char m_drawAnnotationFlg;   // 1: components and beams drawn
extern unsigned char flgDrawString;         // 1: overlay texts drawn
extern unsigned char gShowMascotView;       // 1: the mascot view is shown

// Tests: every switch back to its start value.
void resetDisplayFlags();
