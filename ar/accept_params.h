#pragma once
// Every threshold of the acceptance step (ar/acceptance.h), with its default,
// its unit and what moving it trades. The defaults are what the identification
// benchmark (bench/ar ar-identify) and the real photographs were measured
// with; a caller may hold other values in its own context.

struct ARAcceptParams {
    // ---- grid designs (ar/grid_decode.h) ----
    // The chance, per square that is no marker, that the decoder names some
    // id: it fixes how many wrong cells are corrected. Lower refuses more
    // blotted or small markers; higher lets random squares decode.
    double gridFalseRate = 1e-6;
    // Wrong cells corrected at most, whatever the code book allows. Each more
    // cell finds markers with one more cell misread, at 10 to 20 times the
    // false rate.
    int gridCorrectMax = 3;
    // Of the corrected cells, those whose level leans against the codeword
    // by gridLeanZ standard errors or more, at most; the others are cells read
    // near halfway. Another code's square (a 4 x 4 fiducial a cell or two from
    // a design) shows its cells on the other side, even when small; blur and
    // grain on a marker leave its cells near halfway. Higher admits such
    // squares; 0 loses markers with a blotted cell.
    int gridWrongMax = 0;
    double gridLeanZ = 1.0;
    // Squares below this mean side (px) are read on the corners their
    // border's edges fit and through the blur that fit measures (and those
    // corners go to the pose); larger ones on the detector's corners, whose
    // error is then a small part of a cell. Higher costs a fit per square
    // (the slowest part of a read).
    double gridFitBelow = 24.0;
    // A cell is read as ink or paper only this far from the halfway level (of
    // the border's contrast, 0..0.5); nearer, it counts as a wrong cell. Higher
    // refuses squares seen through more blur; lower trusts cells the blur left
    // grey.
    double gridLevelMargin = 0.15;
    // ... and that many standard errors of its reading (the residual of the
    // cell model times the cell's share of it). Higher refuses grainy
    // squares; lower lets noise decide a cell.
    double gridCertaintyZ = 3.0;

    // ---- designs that are no grid: the template comparison ----
    // Of the contrast between the border and the margin round it: the
    // border's inner ring (at depth borderInnerDepth of the side) at most
    // borderInnerLevel above the border's dark level. Ours is a quarter of the
    // side deep; other fiducials' thinner frames show their code there. Lower
    // refuses markers in uneven light, higher admits those frames.
    double borderInnerDepth = 0.2;
    double borderInnerLevel = 0.5;
    // A read the detector did not make itself (its own view disagrees) must
    // match at least this (cosine, before alignment). Lower takes the
    // acceptance's reads of blurred squares, and of other things, more often.
    double ownScoreMin = 0.9;
    // The runner-up's misfit (1 - score) at least misfitClear times the best's,
    // or misfitRatio times with the scores scoreMargin apart; and the gap times
    // the shortest side squared (px^2) at least evidenceMin (what the fewest
    // pixels across a small blurred square can show). Higher refuses designs
    // that share a character at small sizes; lower swaps their ids.
    double misfitClear = 1.8;
    double misfitRatio = 1.5;
    double scoreMargin = 0.02;
    double evidenceMin = 1.5;
    // Squares below this mean side (px) are compared pixel by pixel (slower,
    // and it tells apart what the cells' blur mixes).
    double pixelsBelow = 56.0;
    // Compared pixel by pixel: the aligned score at least blurredFitMin where
    // the lens blur is blurredLens px or more (blurred small, a bore in a dark
    // block fits a letter loosely); or, when the margin on misfit fails, clear
    // by the residuals: a score of at least residualFitMin and a
    // log-likelihood ratio of the runner-up's excess residual of at least
    // likelihoodMin. Higher floors lose small blurred markers; lower admit
    // other things.
    double blurredLens = 0.75;
    double blurredFitMin = 0.955;
    double residualFitMin = 0.95;
    double likelihoodMin = 30.0;
    // A small square left unclear is compared once more under the frame's own
    // imaging, estimated from at least imagingReads reads, and kept when the
    // runner-up's misfit is imagingClear times its own. Fewer reads guess the
    // imaging from too little; a lower ratio lets the second look swap ids.
    int imagingReads = 3;
    double imagingClear = 2.0;

    // ---- over frames ----
    // A read the detector repeats or lends keeps its verdict for this many
    // calls (the detector's own history is shorter).
    int rememberCalls = 3;
};
