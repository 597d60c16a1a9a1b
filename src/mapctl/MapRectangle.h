#pragma once

// A map extent in map units (metres): `top` is the largest y.
struct MapRectangle
{
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;

    double right() const { return left + width; }
    double bottom() const { return top - height; }
    bool isEmpty() const { return !(width > 0.0) || !(height > 0.0); }

    // Scales width and height about the centre.
    void scaleAboutCentre(double factor)
    {
        const double cx = left + width / 2.0;
        const double cy = top - height / 2.0;
        width *= factor;
        height *= factor;
        left = cx - width / 2.0;
        top = cy + height / 2.0;
    }

    bool operator==(const MapRectangle &o) const
    {
        return left == o.left && top == o.top && width == o.width && height == o.height;
    }
    bool operator!=(const MapRectangle &o) const { return !(*this == o); }
};
