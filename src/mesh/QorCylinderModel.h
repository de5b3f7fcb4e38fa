#pragma once
#include "mesh/QorProceduralModel.h"

// An upright cylinder centred on y = 0, in stacked bands, optionally capped. Segment
// counts below their minimum are corrected and written back.
class QorCylinderModel : public eng::ComponentOf<QorCylinderModel, QorProceduralModel> {
  public:
    float Height = 1.0f;
    float Radius = 0.5f;
    int HeightSegments = 1;
    int RotationSegments = 8;
    bool HasCaps = true;

    QorMeshBuilder CreateMeshBuilder() override;
};
