// The parameter panel of the selected ROI and the cavity check boxes.

#include "camera/cammerwidget.h"

void CammerWidget::BuildEditingControls() { }
void CammerWidget::ShowHideROIPara() { }
void CammerWidget::ShowHideCheckBox(bool) { }
void CammerWidget::SetCheckBoxState(int) { }
void CammerWidget::SetNewRoiParameters(int, int, bool) { }
void CammerWidget::ClickCheckBox(int) { }
void CammerWidget::SlotMinWH(int) { }
void CammerWidget::SlotSensitivity(int) { }
void CammerWidget::SlotArea(int) { }
void CammerWidget::SlotChangeFunc() { }
void CammerWidget::SlotChangeParaSow() { }
void CammerWidget::SlotOutN(int) { }
void CammerWidget::SlotClickCheckBox0() { ClickCheckBox(0); }
void CammerWidget::SlotClickCheckBox1() { ClickCheckBox(1); }
void CammerWidget::SlotClickCheckBox2() { ClickCheckBox(2); }
void CammerWidget::SlotClickCheckBox3() { ClickCheckBox(3); }
void CammerWidget::SlotClickCheckBox4() { ClickCheckBox(4); }
void CammerWidget::SlotClickCheckBox5() { ClickCheckBox(5); }
void CammerWidget::SlotClickCheckBox6() { ClickCheckBox(6); }
void CammerWidget::SlotClickCheckBox7() { ClickCheckBox(7); }
void CammerWidget::SlotClickCheckBox8() { ClickCheckBox(8); }
void CammerWidget::SlotClickCheckBox9() { ClickCheckBox(9); }
void CammerWidget::SlotClickCheckBox10() { ClickCheckBox(10); }
void CammerWidget::SlotClickCheckBox11() { ClickCheckBox(11); }
void CammerWidget::SlotClickCheckBox12() { ClickCheckBox(12); }
void CammerWidget::SlotClickCheckBox13() { ClickCheckBox(13); }
void CammerWidget::SlotClickCheckBox14() { ClickCheckBox(14); }
void CammerWidget::SlotClickCheckBox15() { ClickCheckBox(15); }
