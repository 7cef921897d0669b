#pragma once
// What is wrong with a field or table name, as the field checker and the
// naming rules of each format say it.

enum esriFieldNameErrorType {
    esriNoFieldError = 0,
    esriSQLReservedWord = 1,
    esriDuplicatedFieldName = 2,
    esriInvalidCharacter = 3,
    esriInvalidFieldNameLength = 4,
};

enum esriTableNameErrorType {
    esriNoTableNameError = 0,
    esriTableNameSQLReservedWord = 1,
    esriTableNameInvalidCharacter = 2,
    esriTableNameInvalidStartingCharacter = 4,
};
