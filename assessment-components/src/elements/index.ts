// Every type this package defines registers itself when its module loads.
import './display/displayTypes';
import './inputs/textTypes';
import './inputs/valueTypes';
import './inputs/dateTypes';
import './file-upload/FileUploadType';
import './choice/choiceTypes';
import './choice/sequenceTypes';
import './media/mediaTypes';
import './media/criterionType';
import './games/gameTypes';
import './simulators/mixingBoardType';
import './simulators/pointsOfSailType';
import '../sections/FieldGroupType';

export { formElementRegistry, definitionOf, registerFormElement, DISPLAY_GROUP, QUESTION_GROUP } from './registry';
export type * from './types';
