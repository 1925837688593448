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
// built with; the score is zero-mean normalised cross-correlation instead,
// which ignores uniform changes of brightness and contrast:
//   score = 100 * max(0, NCC), the best over all templates and over every
//   shift of up to `shift` pixels in x and y (the system passes 1), counting
//   only the mask's pixels.
//   An image or template without contrast (standard deviation below half a
//   grey level) has no correlation: when both are flat the score is 100 if
//   their mean levels differ by at most `level` grey levels, else 0; when
//   only one is flat the score is 0.
// Match(image, result) returns the score. When the score is below the
// `minScore` given with the templates it also writes 255 into result where the
// image, brought to the best template's brightness and contrast, differs from
// it by more than `level` grey levels (inside the mask); otherwise result is
// left as it was. Without a valid model Match returns 0.
class SURF {
public:
    bool Create(int width, int height, const cv::Mat& mask);
    // shift: search radius in pixels (0..8); level: grey difference that
    // marks a pixel in the result (the system passes 50); minScore: the score
    // below which Match marks the result (the ROI's minimum score).
    bool AddTemp(const cv::Mat& image, int shift = 1, int level = 50, int minScore = 80);
    // The arguments are not used (the system passes zeros); valid with at
    // least one template.
    bool Train(int = 0, int = 0, int = 0, int = 0);
    float Match(const cv::Mat& image, cv::Mat& result) const;
    bool IsValid() const { return valid_; }
    void Clear();

private:
    int width_ = 0;
    int height_ = 0;
    int shift_ = 1;
    int level_ = 50;
    int minScore_ = 80;
    bool valid_ = false;
    cv::Mat mask_;
    std::vector<cv::Mat> templates_;
};

// FindShape: finds a pattern in a search image, with its position and, when
// asked, its rotation.
//
// The search runs on an image pyramid (each level half the size of the one
// below, until the pattern's smaller side would fall below 20 pixels, at most
// six levels): a full search of every position and angle on the top level,
// then a refinement of position (+-2 pixels) and angle (half the step per
// level, and two more halvings on the full-size level) down to the full size.
// The score is 100 * zero-mean normalised cross-correlation over the mask's
// pixels (0 when negative); the pattern counts as found when the score is at
// least the least match (1..100). The rotated pattern stays in its own box:
// what turns out of the box is not compared. The search image is extended by
// an eighth of the pattern's smaller side on every side, repeating its
// border, so that a pattern moved partly out of the search image is still
// found by its visible part (x and y can then be negative or reach past the
// search image).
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
    // The third and seventh arguments are not used (0, false).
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
    // (wx + x - bx, wy + y - by): 0 for a part that has not moved. score and
    // angle receive the score (0..100) and the rotation. The second argument
    // is not used (0). Any output pointer may be null.
    bool Find(const cv::Mat& search, int reserved, int* x, int* y, double* score, double* angle) const;

    int centreX() const { return centreX_; }
    int centreY() const { return centreY_; }
    int leastMatch() const { return leastMatch_; }

private:
    struct Level {
        cv::Mat templ;
        cv::Mat mask;
        bool fullMask = true;
        double sumT = 0.0;   // sum of the pattern's levels
        double sumTT = 0.0;  // sum of their squares
    };
    double bestAt(const cv::Mat& search, int level, double angle, cv::Rect window, cv::Point* loc) const;

    bool valid_ = false;
    double angleStart_ = 0.0;
    int angleRange_ = 0;
    int centreX_ = 0;
    int centreY_ = 0;
    int leastMatch_ = 0;
    std::vector<Level> levels_;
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
