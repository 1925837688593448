#pragma once
// Matching models of the image library: the grey-level model (GrayMatch),
// the similarity score (SURF), the position and rotation search (FindShape),
// and the image moves that undo a found shift or rotation.
//
// All images are 8-bit one-channel cv::Mat (views into larger images are
// fine). A call given another type or size does nothing and reports false.

#include <opencv2/core.hpp>
#include <vector>

// GrayMatch: which grey levels each pixel of a ROI may take.
//
// Model: every template contributes, per pixel, the darkest and the brightest
// grey level within one pixel of that position (3 x 3 minimum and maximum).
// Over all templates this gives a band [low, high] per pixel, which absorbs
// the noise between the templates and a misplacement of up to one pixel.
//
// Train(sensibility, multiplier, scale, cap):
//   tolerance = min(sensibility * scale / 100, cap) grey levels (the system
//   passes scale 100 and cap 150; scale <= 0 counts as 100, cap <= 0 as 255);
//   multiplier 0..4 amplifies the difference: a pixel is flagged when its
//   distance outside the band, times (1 + multiplier), exceeds the tolerance.
//   Training without any template leaves the model not valid.
// Match(image, result) writes 255 into result at every flagged pixel inside
// the model's mask and leaves the other pixels of result as they are (the
// caller hands a zeroed image). It returns the number of flagged pixels, or
// -1 when the model is not valid or the sizes differ.
class GrayMatch {
public:
    // mask: 8-bit, width x height, non-zero where pixels are inspected; an
    // empty mask inspects every pixel. The last argument is not used (0).
    bool Create(int width, int height, const cv::Mat& mask, int reserved = 0);
    bool AddTemp(const cv::Mat& image);
    bool Train(int sensibility, int multiplier, int scale = 100, int cap = 150);
    int Match(const cv::Mat& image, cv::Mat& result) const;
    bool IsValid() const { return valid_; }
    void Clear();
    int templateCount() const { return templates_; }

private:
    int width_ = 0;
    int height_ = 0;
    int templates_ = 0;
    bool valid_ = false;
    cv::Mat mask_;
    cv::Mat low_;       // darkest level seen
    cv::Mat high_;      // brightest level seen
    cv::Mat allowLow_;  // band after training
    cv::Mat allowHigh_;
};

// SURF: a similarity score 0..100 of an image against the templates.
//
// The feature detector of that name is not part of the OpenCV this system is
// built with. The score is a structural similarity of the whole ROI (over the
// mask's pixels) that weighs its mean grey level, its contrast and its
// structure, so that a flat area is judged by its grey level and not by its
// noise, and a textured one by its pattern:
//   brightness  B = exp(-(d / 30)^6), d the difference of the mean levels:
//               1 for equal means, 0.92 at 20 grey levels apart, 0.37 at 30,
//               under 0.01 at 40. Lighting may drift by some 20 levels; a
//               different surface 40 levels away fails however flat it is.
//   structure   S = (2 cov + C) / (var_image + var_template + C), with
//               C = (0.04 * 255)^2: 1 for the same pattern whatever noise of
//               a few grey levels lies on it (noise of sigma 3 on a flat area
//               still gives 0.9), near 0 for another pattern or for a flat
//               area where the template has a pattern (and the reverse: a
//               texture of sigma 20 on a flat template gives 0.2); it also
//               falls when the contrast differs.
//   score       100 * B * max(0, S), the best over the templates; an exact
//               copy of a template scores 100.
// The score is taken where the ROI lies: the motion correction has placed
// the image before, and a misplacement of a pixel costs little on the smooth
// surfaces of a mould. The sums run in integers over 8-bit pixels (OpenCV's
// vectorised dot products); the templates' sums are kept from AddTemp.
// Match(image, result) returns the score. When the score is below the
// `minScore` given with the templates it also writes 255 into result where the
// image differs from the best template by more than half of `level` grey
// levels (inside the mask); otherwise result is left as it was. Without a
// valid model Match returns 0.
class SURF {
public:
    bool Create(int width, int height, const cv::Mat& mask);
    // shift: not used (the system passes 1; the score is taken in place);
    // level: grey difference whose half marks a pixel in the result (the
    // system passes 50); minScore: the score below which Match marks the
    // result (the ROI's minimum score).
    bool AddTemp(const cv::Mat& image, int shift = 1, int level = 50, int minScore = 80);
    // The arguments are not used (the system passes zeros); valid with at
    // least one template.
    bool Train(int = 0, int = 0, int = 0, int = 0);
    float Match(const cv::Mat& image, cv::Mat& result) const;
    bool IsValid() const { return valid_; }
    void Clear();

private:
    struct Template {
        cv::Mat image;       // zero outside the mask
        double sum = 0.0;    // of its levels over the mask
        double sumSq = 0.0;  // of their squares
    };
    int width_ = 0;
    int height_ = 0;
    int level_ = 50;
    int minScore_ = 80;
    int count_ = 0;          // pixels of the mask
    bool fullMask_ = true;
    bool valid_ = false;
    cv::Mat mask_;
    std::vector<Template> templates_;
};

// FindShape: finds a pattern in a search image by the directions of its
// edges, with its position and, when asked, its rotation.
//
// Edges: the grey image (smoothed by a 3 x 3 Gaussian on the full-size level;
// the pyramid's own smoothing on the others) gives Sobel gradients; a pixel
// is an edge where the gradient's length is at least 24 (a step of about ten
// grey levels), and its direction is the gradient's unit vector. Noise of a
// few grey levels makes no edges, and a change of lighting or contrast
// changes no direction.
// Model: the edge points of the pattern inside its mask (the mask's outer
// pixel ring left out) with their directions, on every level of an image
// pyramid (each level half the size of the one below, while the pattern's
// smaller side stays at least 16 pixels and keeps at least 12 edge points, at
// most six levels). Rotation turns the model's points and directions about
// the box centre; the pattern stays in its own box, and what turns out of the
// box is not compared.
// Score at a place: found = sum over the model's edge points of (model
// direction . image direction) / model points, the share of the model found
// (a point in the image without an edge counts 0, an edge of the opposite
// sense counts against); explained = the same sum / the image's edge points
// under the mask, the share of the image's edges there that the model
// explains; score = 100 * found^2 * explained (0 when found <= 0). The
// pattern scores near 100 whatever the lighting; where it is absent, covered
// by something else, or where a textured or cluttered surface happens to
// show a few of its edges, the score stays near 0: a straight edge that
// lines up with a tenth of the model gives about 1, a textured surface that
// agrees by chance with a quarter of it and whose edges the model explains
// in a quarter gives under 2. A pattern partly covered keeps a score that
// falls with the cover: about 40 with a third covered, about 10 with half.
// The square makes what Least Match asks for the share that has to be found:
// a least match of 10 needs about a third of the pattern in view.
// A Position patch should have edges in several directions: a pattern made
// only of straight lines is found wherever such lines lie.
// Search: angles go in steps that move the pattern's outermost point by two
// pixels. On the top level every place of the search image is tried (the mean
// agreement of the model's directions, by correlation) at angle 0 and at
// every fourth angle step; the best eight places of each of these are the
// seeds around which (+-2 places) the other angles are tried, since a pattern
// turned by up to two steps still agrees there most. The best three places,
// apart from each other, go down the pyramid, each refined by +-2 pixels at
// its angle and then by the angle step halved per level, the two neighbouring
// angles tried only next to the best place (+-1 pixel). On the level above
// the full size the best of them alone goes on to the full size, which it is
// refined on twice (the second time by one more halving of the step); it then
// gets the score above. The pattern counts as found when that score is at
// least the least match (1..100).
// Directions are taken where they are compared: the full-size search image is
// smoothed once per search; a refinement computes the direction field of its
// area in one pass when the area is small, and otherwise only at the sampled
// model points of the places and angles it tries (a default box of most of
// the frame thus costs a few thousand points per level, not the frame); the
// score on the full size is one integer pass over the box (the gradient's
// length is compared squared, the direction only divided out where the model
// has a point). Nothing is kept between searches.
// The pattern's box may stand out of the search image by a band of a quarter
// of the box's smaller side, at most 64 pixels (the search image is widened
// by repeating its border): a pattern next to the frame's edge, as the
// default box of the motion correction is, is still found after a small move
// towards that edge. Model points in the band count as not found, so the
// score falls with the part outside, and (x, y) may then be negative.
//
// Angles are in degrees, positive counter-clockwise on the screen (as
// cv::getRotationMatrix2D), about the centre (w / 2, h / 2) of the pattern's
// box (integer halves).
class FindShape {
public:
    // templ: the pattern, 8-bit. angleStart is added to every searched angle
    // (the system passes 0.0); angleRange (0..180) searches -range..+range,
    // 0 searches position only. centreX, centreY: the box centre in the full
    // image, kept for the caller. maskValue: mask pixels equal to it belong
    // to the pattern; an empty mask takes the whole box. leastMatch: the
    // lowest score that counts as found. levels: pyramid levels, 0 chooses.
    // The third and seventh arguments are not used (0, false). A pattern
    // without edges (fewer than 12 edge points) gives no model (false).
    bool CreateShape(const cv::Mat& templ, double angleStart, int reserved, int angleRange, int centreX,
                     int centreY, bool reserved2, int maskValue, const cv::Mat& mask, int leastMatch,
                     int levels = 0);
    bool IsValid() const { return valid_; }
    void Clear();

    // Searches the pattern in search (any size at least the pattern's). On
    // success (x, y) is the position, in the search image, of the top-left
    // corner of the pattern's box when the box is centred on the found
    // pattern; a caller that cut the search image at (wx, wy) out of the full
    // image and built the pattern from the box at (bx, by) gets the shift
    // (wx + x - bx, wy + y - by): 0 for a part that has not moved. score
    // receives the score (0..100) also when the pattern is not found, angle
    // the rotation. The second argument is not used (0). Any output pointer
    // may be null. Find keeps no state: one model may be searched from
    // several threads.
    bool Find(const cv::Mat& search, int reserved, int* x, int* y, double* score, double* angle) const;

    int centreX() const { return centreX_; }
    int centreY() const { return centreY_; }
    int leastMatch() const { return leastMatch_; }

    // One edge point of the model: its place relative to the box centre and
    // its direction.
    struct EdgePoint {
        float x, y, ux, uy;
    };

private:
    struct Level {
        cv::Mat templ;                  // the pattern on this level
        cv::Mat mask;                   // 255 where it belongs to the pattern
        cv::Point2f centre;             // (w / 2, h / 2), integer halves
        std::vector<EdgePoint> points;  // the model at angle 0
        std::vector<EdgePoint> sample;  // at most a few hundred of them, spread
        double step = 0.0;              // angle step in degrees
    };

    bool valid_ = false;
    double angleStart_ = 0.0;
    int angleRange_ = 0;
    int centreX_ = 0;
    int centreY_ = 0;
    int leastMatch_ = 0;
    std::vector<Level> levels_;
    cv::Mat field0_;  // the full-size pattern's directions at angle 0
    cv::Mat valid0_;  // where they are compared
};

// Moves the image content by (-dx, -dy): dst(x, y) = src(x + dx, y + dy). It
// undoes a shift of (dx, dy) found by FindShape. Pixels that come from
// outside the image repeat the nearest border pixel, so a move never brings
// black edges in. dst receives the result in its existing buffer; an empty
// dst is allocated; a dst of another size or type is left alone (false).
bool MoveImage(const cv::Mat& src, cv::Mat& dst, int dx, int dy);

// Undoes a shift and a rotation found by FindShape: dst(p) = src(R p + shift),
// R being the rotation by `angle` degrees about `centre` (the pattern's
// centre in the full image). Bilinear interpolation; borders repeated as in
// MoveImage; dst as in MoveImage.
bool TransformImage(const cv::Mat& src, cv::Mat& dst, const cv::Point2d& shift, const cv::Point2d& centre,
                    double angle);
